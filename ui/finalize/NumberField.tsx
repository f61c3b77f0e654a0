// A number field of the settings panel. While the author types, the field keeps
// the typed text (so "0." or "1.2" can be typed through) and the layout gets the
// parsed value at every keystroke.
import { useState } from 'react';
import { parseLayoutNumber } from './settingsFields';

export interface NumberFieldProps {
  label: string;
  value: unknown;
  min: number;
  max: number;
  step?: number;
  fallback: number;
  whole?: boolean;
  hint?: string;
  onChange: (value: number) => void;
}

export function NumberField({
  label,
  value,
  min,
  max,
  step,
  fallback,
  whole,
  hint,
  onChange,
}: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  // A change from elsewhere (a preset, a restore) replaces what was being typed.
  const shown =
    draft !== null && parseLayoutNumber(draft, fallback, whole) === value
      ? draft
      : String(value ?? '');
  return (
    <label className="settings-field">
      <span>{label}</span>
      <input
        type="number"
        min={min}
        max={max}
        step={step ?? 1}
        value={shown}
        onChange={(e) => {
          setDraft(e.target.value);
          onChange(parseLayoutNumber(e.target.value, fallback, whole));
        }}
        onBlur={() => setDraft(null)}
      />
      {hint && <small className="settings-note">{hint}</small>}
    </label>
  );
}
