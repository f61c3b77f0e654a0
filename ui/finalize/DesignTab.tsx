// The Design tab of the layout settings panel: chapter headings and ornaments, page
// numbers and running heads, and scene separators.
import { useState } from 'react';
import { CHAPTER_ORNAMENTS, SECTION_SEPARATORS } from '../export/layout';
import type { ExportData } from '../shell/records';
import { ChapterDecoratorsDialog } from './ChapterDecoratorsDialog';
import { OrnamentPicker } from './OrnamentPicker';
import type { SettingsControls } from './settingsControls';

export interface DesignTabProps {
  controls: SettingsControls;
  projectId: string;
  selectedBook: string | null;
  bookContent: ExportData | null;
  onBookContentChange: (content: ExportData) => void;
}

export function DesignTab({
  controls,
  projectId,
  selectedBook,
  bookContent,
  onBookContentChange,
}: DesignTabProps) {
  const { layout, onChange, set, section, numberField, check, choice, select, fontField } =
    controls;
  const [decoratorsOpen, setDecoratorsOpen] = useState(false);
  const ornament = String(layout.chapterHeaderOrnament);
  return (
    <>
      {section(
        'chapterFormatting',
        'Chapter Formatting',
        <>
          <p className="settings-label">Layout</p>
          {choice('chapterHeaderOwnPage', [
            [true, 'Own Page'],
            [false, 'Inline'],
          ])}
          {layout.chapterHeaderOwnPage &&
            select('chapterStart', 'Start on', [
              ['right', 'Right page (recto)'],
              ['any', 'Any page'],
            ])}
          {check('showChapterLabel', 'Show “Chapter” label above title')}
          {check('showChapterTitleLine', 'Show decorative line under title')}
          {fontField('chapterHeaderFontFamily', 'Title Font', 'Title Font')}
          {numberField({
            label: 'Size (pt)',
            key: 'chapterHeaderFontSize',
            min: 10,
            max: 36,
            fallback: 18,
            whole: true,
          })}
          <div className="settings-choice">
            {(
              [
                ['chapterHeaderBold', 'B', 'Bold'],
                ['chapterHeaderUnderline', 'U', 'Underline'],
                ['chapterHeaderStrikethrough', 'S', 'Strikethrough'],
              ] as const
            ).map(([key, face, title]) => (
              <button
                type="button"
                key={key}
                title={title}
                aria-pressed={layout[key] === true}
                className={layout[key] === true ? 'settings-choice__on' : undefined}
                onClick={() => set(key, !layout[key])}
              >
                {face}
              </button>
            ))}
          </div>
          <p className="settings-label">Spacing</p>
          {numberField({
            label: 'Top (in)',
            key: 'chapterHeaderSpaceTop',
            min: 0,
            max: 5,
            step: 0.25,
            fallback: 0,
          })}
          {numberField({
            label: 'Bottom (in)',
            key: 'chapterHeaderSpaceBottom',
            min: 0,
            max: 3,
            step: 0.25,
            fallback: 0,
          })}
          {numberField({
            label: 'Left (in)',
            key: 'chapterHeaderMarginLeft',
            min: 0,
            max: 2,
            step: 0.125,
            fallback: 0,
          })}
          {numberField({
            label: 'Right (in)',
            key: 'chapterHeaderMarginRight',
            min: 0,
            max: 2,
            step: 0.125,
            fallback: 0,
          })}
          <p className="settings-label">Header Ornament</p>
          <OrnamentPicker
            presets={CHAPTER_ORNAMENTS}
            selected={ornament}
            onSelect={(id) => set('chapterHeaderOrnament', id)}
            showNone
            showCustom
            customImageUrl={layout.chapterHeaderOrnamentImageUrl}
            onCustomImageUpload={(url) => set('chapterHeaderOrnamentImageUrl', url)}
            projectId={projectId}
          />
          {ornament !== 'none' && (
            <>
              {select('chapterHeaderImagePosition', 'Ornament Position', [
                ['above-title', 'Above title'],
                ['below-title', 'Below title'],
                ['background', 'Background'],
              ])}
              <p className="settings-label">Ornament Alignment</p>
              {choice('chapterHeaderOrnamentAlign', [
                ['left', 'Left'],
                ['center', 'Center'],
                ['right', 'Right'],
              ])}
              {numberField({
                label: 'Ornament Max Height (in)',
                key: 'chapterHeaderImageMaxHeight',
                min: 0.5,
                max: 5,
                step: 0.25,
                fallback: 2,
              })}
            </>
          )}
          {ornament === 'custom-image' && (bookContent?.chapters.length ?? 0) > 0 && (
            <button
              type="button"
              className="settings-wide-button"
              onClick={() => setDecoratorsOpen(true)}
            >
              Manage Chapter Images
            </button>
          )}
        </>,
      )}
      {section(
        'pageNumbers',
        'Page Numbers & Headers',
        <>
          {check('showPageNumbers', 'Show page numbers')}
          {layout.showPageNumbers && (
            <>
              {select('pageNumberPosition', 'Position', [
                ['bottom-center', 'Bottom center'],
                ['bottom-outer', 'Bottom outer'],
                ['top-outer', 'Top outer'],
              ])}
              {fontField(
                'pageNumberFontFamily',
                'Font',
                'Page number font',
                layout.pageNumberFontFamily || layout.fontFamily,
              )}
              {numberField({
                label: 'Size (pt)',
                key: 'pageNumberFontSize',
                min: 6,
                max: 18,
                step: 0.5,
                fallback: 9,
              })}
            </>
          )}
          {check('showRunningHeaders', 'Show running headers')}
          <p
            className={
              layout.showRunningHeaders ? 'settings-note' : 'settings-note settings-note--dim'
            }
          >
            Chapter title on content pages
          </p>
          {layout.showRunningHeaders && (
            <>
              {fontField(
                'runningHeaderFontFamily',
                'Font',
                'Running header font',
                layout.runningHeaderFontFamily || layout.fontFamily,
              )}
              {numberField({
                label: 'Size (pt)',
                key: 'runningHeaderFontSize',
                min: 6,
                max: 18,
                step: 0.5,
                fallback: 8,
              })}
            </>
          )}
        </>,
      )}
      {section(
        'separators',
        'Section Separators',
        <>
          {check('sceneStartsNewPage', 'Each scene starts on a new page')}
          <p className="settings-label">Separator Style</p>
          <OrnamentPicker
            presets={SECTION_SEPARATORS}
            selected={String(layout.sectionSeparator)}
            onSelect={(id) => set('sectionSeparator', id)}
            showNone
            showCustom
            customImageUrl={layout.sectionSeparatorImageUrl}
            onCustomImageUpload={(url) => set('sectionSeparatorImageUrl', url)}
            projectId={projectId}
          />
          {layout.sectionSeparator !== 'none' && (
            <>
              {numberField({
                label: 'Height (in)',
                key: 'sectionSeparatorHeight',
                min: 0.1,
                max: 1,
                step: 0.1,
                fallback: 0.3,
              })}
              {numberField({
                label: 'Spacing Above & Below (in)',
                key: 'sectionSeparatorSpacing',
                min: 0,
                max: 0.5,
                step: 0.05,
                fallback: 0.2,
              })}
            </>
          )}
        </>,
      )}
      {decoratorsOpen && bookContent && selectedBook && (
        <ChapterDecoratorsDialog
          open
          onClose={() => setDecoratorsOpen(false)}
          projectId={projectId}
          bookId={selectedBook}
          bookContent={bookContent}
          onBookContentChange={onBookContentChange}
          layout={layout}
          onChange={onChange}
        />
      )}
    </>
  );
}
