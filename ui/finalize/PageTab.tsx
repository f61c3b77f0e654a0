// The Page tab of the layout settings panel: presets and saved themes, page size,
// margins and the body text's typography.
import { PAPER_COLORS } from '../export/layout';
import { ensureGoogleFont } from '../export/fonts';
import { CustomThemesPanel } from './CustomThemesPanel';
import {
  applyPreset,
  LAYOUT_PRESETS,
  matchingPageSize,
  PAGE_SIZE_CATEGORIES,
  PAGE_SIZES,
  RETAILER_NAMES,
} from './presets';
import type { SettingsControls } from './settingsControls';

export function PageTab({ controls }: { controls: SettingsControls }) {
  const { layout, onChange, set, setMany, section, numberField, check, choice, fontField } =
    controls;
  const matched = matchingPageSize(layout);
  return (
    <>
      {section(
        'presets',
        'Layout Presets',
        <>
          <p className="settings-label">Built-in Presets</p>
          <div className="preset-grid">
            {LAYOUT_PRESETS.map((p) => (
              <button
                type="button"
                key={p.id}
                className="preset-card"
                onClick={() => {
                  const next = applyPreset(layout, p);
                  ensureGoogleFont(next.fontFamily);
                  ensureGoogleFont(next.chapterHeaderFontFamily);
                  onChange(next);
                }}
              >
                <strong>{p.label}</strong>
                <span>{p.description}</span>
              </button>
            ))}
          </div>
          <p className="settings-label">Your Saved Themes</p>
          <CustomThemesPanel layout={layout} onChange={onChange} />
        </>,
      )}
      {section(
        'pageSize',
        'Page Size',
        <>
          <div className="size-legend">
            <span className="size-dot size-dot--kdp" /> KDP{' '}
            <span className="size-dot size-dot--ingram" /> IngramSpark
          </div>
          {PAGE_SIZE_CATEGORIES.map((category) => {
            const sizes = PAGE_SIZES.filter((s) => s.category === category.key);
            if (sizes.length === 0) return null;
            return (
              <div key={category.key}>
                <p className="settings-label">{category.label}</p>
                <div className="size-grid">
                  {sizes.map((s) => (
                    <button
                      type="button"
                      key={s.label}
                      title={s.retailers.map((r) => RETAILER_NAMES[r]).join(' + ')}
                      aria-pressed={matched === s}
                      className={matched === s ? 'size-button size-button--on' : 'size-button'}
                      onClick={() => setMany({ pageWidth: s.width, pageHeight: s.height })}
                    >
                      {s.label}
                      {matched !== s &&
                        s.retailers.map((r) => (
                          <span key={r} className={`size-dot size-dot--${r}`} />
                        ))}
                    </button>
                  ))}
                </div>
              </div>
            );
          })}
          {numberField({
            label: 'Width (in)',
            key: 'pageWidth',
            min: 3,
            max: 12,
            step: 0.25,
            fallback: 6,
          })}
          {numberField({
            label: 'Height (in)',
            key: 'pageHeight',
            min: 4,
            max: 14,
            step: 0.25,
            fallback: 9,
          })}
        </>,
      )}
      {section(
        'margins',
        'Margins',
        <>
          {numberField({
            label: 'Top',
            key: 'marginTop',
            min: 0.25,
            max: 2,
            step: 0.125,
            fallback: 0.75,
          })}
          {numberField({
            label: 'Bottom',
            key: 'marginBottom',
            min: 0.25,
            max: 2,
            step: 0.125,
            fallback: 0.75,
          })}
          {numberField({
            label: 'Inner',
            key: 'marginInner',
            min: 0.25,
            max: 2,
            step: 0.125,
            fallback: 0.875,
          })}
          {numberField({
            label: 'Outer',
            key: 'marginOuter',
            min: 0.25,
            max: 2,
            step: 0.125,
            fallback: 0.625,
          })}
          {numberField({
            label: 'Binding Gutter',
            key: 'bindingGutter',
            min: 0,
            max: 0.5,
            step: 0.0625,
            fallback: 0,
            hint: 'Extra space for binding on the inner edge',
          })}
        </>,
      )}
      {section(
        'typography',
        'Typography',
        <>
          {fontField('fontFamily', 'Font Family', 'Font Family')}
          {numberField({
            label: 'Size (pt)',
            key: 'fontSize',
            min: 8,
            max: 16,
            fallback: 11,
            whole: true,
          })}
          {numberField({
            label: 'Line Height',
            key: 'lineHeight',
            min: 1,
            max: 2.5,
            step: 0.1,
            fallback: 1.5,
          })}
          <p className="settings-label">Text Alignment</p>
          {choice('textAlign', [
            ['justify', 'Justified'],
            ['left', 'Left (Ragged Right)'],
          ])}
          <p className="settings-label">Paper Color</p>
          <div className="settings-choice">
            {Object.entries(PAPER_COLORS).map(([key, colour]) => (
              <button
                type="button"
                key={key}
                aria-pressed={layout.paperColor === key}
                className={layout.paperColor === key ? 'settings-choice__on' : undefined}
                onClick={() => set('paperColor', key)}
              >
                <span className="paper-swatch" style={{ background: colour }} />
                {key[0].toUpperCase() + key.slice(1)}
              </button>
            ))}
          </div>
          <p className="settings-label">First Paragraph</p>
          {check('showDropCap', 'Drop cap')}
          {layout.showDropCap && (
            <>
              <p className="settings-label">Lines</p>
              {choice('dropCapLines', [
                [2, '2 lines'],
                [3, '3 lines'],
              ])}
            </>
          )}
          {check('firstLineSmallCaps', 'First line small caps')}
        </>,
      )}
    </>
  );
}
