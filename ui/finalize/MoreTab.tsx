// The More tab of the layout settings panel: endnotes, callout boxes and the print
// readiness checks of the laid-out pages.
import { calloutColours } from '../export/layout';
import type { PrintPage } from './paginate';
import { PrintReadinessList } from './PrintReadinessList';
import type { SettingsControls } from './settingsControls';

export interface MoreTabProps {
  controls: SettingsControls;
  pages: PrintPage[];
  chapters: { id: string; title: string }[];
}

export function MoreTab({ controls, pages, chapters }: MoreTabProps) {
  const { layout, set, section, numberField, select } = controls;
  const callout = calloutColours(layout);
  const colourField = (key: string, label: string) => {
    const value = String(layout[key] ?? '');
    return (
      <label className="settings-field">
        <span>{label}</span>
        <span className="settings-colour">
          <input
            type="color"
            aria-label={`${label} colour`}
            value={value === 'transparent' || !/^#[0-9a-f]{6}$/i.test(value) ? '#ffffff' : value}
            onChange={(e) => set(key, e.target.value)}
          />
          <input
            className="settings-text"
            value={value}
            onChange={(e) => set(key, e.target.value)}
          />
        </span>
      </label>
    );
  };

  return (
    <>
      {section(
        'endnotes',
        'Endnotes',
        <>
          {select('endnotePlacement', 'Placement', [
            ['chapter-end', 'End of each chapter'],
            ['book-end', 'End of book'],
          ])}
          <p className="settings-note">
            Use the footnote button in the scene editor toolbar to insert notes
          </p>
        </>,
      )}
      {section(
        'calloutBoxes',
        'Callout Boxes',
        <>
          <p className="settings-note">Style for callout boxes inserted in the scene editor</p>
          {colourField('calloutBorderColor', 'Border Color')}
          {colourField('calloutBackgroundColor', 'Background')}
          {numberField({
            label: 'Border Width (px)',
            key: 'calloutBorderWidth',
            min: 0,
            max: 5,
            step: 0.5,
            fallback: 1,
          })}
          {numberField({
            label: 'Corner Radius (px)',
            key: 'calloutBorderRadius',
            min: 0,
            max: 20,
            step: 1,
            fallback: 0,
          })}
          <div
            className="callout-sample"
            style={{
              border: `${layout.calloutBorderWidth}px solid ${callout.border}`,
              background: callout.background,
              borderRadius: `${layout.calloutBorderRadius}px`,
              padding: `${layout.calloutPadding}px`,
            }}
          >
            This is a preview of how callout boxes will look in your book.
          </div>
        </>,
      )}
      {pages.length > 0 &&
        section(
          'printReadiness',
          'Print Readiness',
          <PrintReadinessList
            layout={layout}
            pages={pages}
            totalPages={pages.length}
            chapters={chapters}
          />,
        )}
    </>
  );
}
