// The fields every tab of the layout settings panel is built from: each reads its
// value from the layout document and hands the whole changed document to the host.
import type { ReactNode } from 'react';
import type { LayoutSettings } from '../export/layout';
import { ensureGoogleFont } from '../export/fonts';
import { FontPicker } from './FontPicker';
import { NumberField } from './NumberField';
import { SettingsSection } from './SettingsSection';

export interface NumberControl {
  label: string;
  key: string;
  min: number;
  max: number;
  step?: number;
  fallback: number;
  whole?: boolean;
  hint?: string;
}

export interface SettingsControlsInput {
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
  /** Sections the author folded away, by id. */
  closed: Set<string>;
  onToggleSection: (id: string) => void;
}

export function settingsControls({
  layout,
  onChange,
  closed,
  onToggleSection,
}: SettingsControlsInput) {
  const set = (key: string, value: unknown) => onChange({ ...layout, [key]: value });
  const setMany = (values: Record<string, unknown>) => onChange({ ...layout, ...values });
  const section = (id: string, title: string, children: ReactNode) => (
    <SettingsSection id={id} title={title} open={!closed.has(id)} onToggle={onToggleSection}>
      {children}
    </SettingsSection>
  );

  const numberField = (field: NumberControl) => (
    <NumberField
      label={field.label}
      min={field.min}
      max={field.max}
      step={field.step}
      fallback={field.fallback}
      whole={field.whole}
      hint={field.hint}
      value={layout[field.key]}
      onChange={(v) => set(field.key, v)}
    />
  );
  const check = (key: string, label: string) => (
    <label className="settings-check" key={key}>
      <input
        type="checkbox"
        checked={layout[key] === true}
        onChange={(e) => set(key, e.target.checked)}
      />
      {label}
    </label>
  );
  const choice = (key: string, options: [unknown, string][], title?: string) => (
    <div className="settings-choice" role="group" aria-label={title}>
      {options.map(([value, label]) => (
        <button
          type="button"
          key={String(value)}
          aria-pressed={layout[key] === value}
          className={layout[key] === value ? 'settings-choice__on' : undefined}
          onClick={() => set(key, value)}
        >
          {label}
        </button>
      ))}
    </div>
  );
  const select = (key: string, label: string, options: [string, string][]) => (
    <label className="settings-field">
      <span>{label}</span>
      <select value={String(layout[key] ?? '')} onChange={(e) => set(key, e.target.value)}>
        {options.map(([value, text]) => (
          <option key={value} value={value}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
  const pickFont = (key: string) => (family: string) => {
    ensureGoogleFont(family);
    set(key, family);
  };
  /** A font picker under its caption; `name` is the picker's own accessible name. */
  const fontField = (key: string, caption: string, name: string, shown = layout[key] as string) => (
    <>
      <p className="settings-label">{caption}</p>
      <FontPicker label={name} value={shown} onChange={pickFont(key)} />
    </>
  );
  return {
    layout,
    onChange,
    set,
    setMany,
    section,
    numberField,
    check,
    choice,
    select,
    pickFont,
    fontField,
  };
}

export type SettingsControls = ReturnType<typeof settingsControls>;
