// The layout settings panel of the Finalize workspace: every edit hands the whole
// new document to the host, which mirrors and saves it.
import { useEffect, useRef, useState, type ChangeEvent, type ReactNode } from 'react';
import {
  CHAPTER_ORNAMENTS,
  PAPER_COLORS,
  SECTION_SEPARATORS,
  type LayoutSettings,
} from '../export/layout';
import { ensureGoogleFont } from '../export/fonts';
import { uploadFile } from '../shell/commands';
import { imageFileProblem } from '../shell/ImageUploader';
import type { ExportData } from '../shell/records';
import { ChapterDecoratorsDialog } from './ChapterDecoratorsDialog';
import { CustomThemesPanel } from './CustomThemesPanel';
import { FontPicker } from './FontPicker';
import { matterDialog } from './matterDialogs';
import { MatterOrderList } from './MatterOrderList';
import { MatterTextCard } from './MatterTextCard';
import { MatterTextEditor } from './MatterTextEditor';
import { NumberField } from './NumberField';
import { OrnamentPicker } from './OrnamentPicker';
import { OutputFlagToggle } from './OutputFlagToggle';
import type { PrintPage } from './paginate';
import {
  applyPreset,
  LAYOUT_PRESETS,
  matchingPageSize,
  PAGE_SIZE_CATEGORIES,
  PAGE_SIZES,
  RETAILER_NAMES,
} from './presets';
import { PrintReadinessList } from './PrintReadinessList';
import { withOverrideFlag } from './settingsFields';

export interface FinalizeSettingsProps {
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
  books: { id: string; title: string; description: string | null }[];
  selectedBook: string | null;
  onSelectBook: (id: string) => void;
  projectId: string;
  bookContent: ExportData | null;
  onBookContentChange: (content: ExportData) => void;
  pages: PrintPage[];
  chapters: { id: string; title: string }[];
}

type Tab = 'content' | 'page' | 'design' | 'advanced';
const TABS: [Tab, string][] = [
  ['content', 'Content'],
  ['page', 'Page'],
  ['design', 'Design'],
  ['advanced', 'More'],
];

function Section({
  id,
  title,
  open,
  onToggle,
  children,
}: {
  id: string;
  title: string;
  open: boolean;
  onToggle: (id: string) => void;
  children: ReactNode;
}) {
  return (
    <section className="settings-section">
      <button
        type="button"
        className="settings-section__title"
        aria-expanded={open}
        onClick={() => onToggle(id)}
      >
        {title} <span aria-hidden="true">{open ? '▾' : '▸'}</span>
      </button>
      {open && <div className="settings-section__body">{children}</div>}
    </section>
  );
}

interface NumberControl {
  label: string;
  key: string;
  min: number;
  max: number;
  step?: number;
  fallback: number;
  whole?: boolean;
  hint?: string;
}

const FRONT_ROWS: {
  id: string;
  label: string;
  switchKey: string;
  dialog?: string;
  edit?: string;
  add?: string;
}[] = [
  { id: 'cover', label: 'Cover page', switchKey: 'showCover' },
  { id: 'half-title', label: 'Half-title page', switchKey: 'showHalfTitle' },
  { id: 'title-page', label: 'Title page', switchKey: 'showTitlePage' },
  {
    id: 'copyright',
    label: 'Copyright page',
    switchKey: 'showCopyrightPage',
    dialog: 'copyright',
    edit: 'Edit copyright text',
    add: 'Add custom copyright text',
  },
  { id: 'toc', label: 'Table of contents', switchKey: 'showTableOfContents' },
  {
    id: 'dedication',
    label: 'Dedication page',
    switchKey: 'showDedicationPage',
    dialog: 'dedication',
    edit: 'Edit dedication',
    add: 'Write dedication',
  },
  {
    id: 'epigraph',
    label: 'Epigraph',
    switchKey: 'showEpigraphPage',
    dialog: 'epigraph',
    edit: 'Edit epigraph',
    add: 'Write epigraph',
  },
  {
    id: 'foreword',
    label: 'Foreword',
    switchKey: 'showForewordPage',
    dialog: 'foreword',
    edit: 'Edit foreword',
    add: 'Write foreword',
  },
  {
    id: 'preface',
    label: 'Preface',
    switchKey: 'showPrefacePage',
    dialog: 'preface',
    edit: 'Edit preface',
    add: 'Write preface',
  },
  {
    id: 'introduction',
    label: 'Introduction',
    switchKey: 'showIntroductionPage',
    dialog: 'introduction',
    edit: 'Edit introduction',
    add: 'Write introduction',
  },
];

const BACK_ROWS: typeof FRONT_ROWS = [
  {
    id: 'afterword',
    label: 'Afterword',
    switchKey: 'showAfterwordPage',
    dialog: 'afterword',
    edit: 'Edit afterword',
    add: 'Write afterword',
  },
  {
    id: 'acknowledgments',
    label: 'Acknowledgments',
    switchKey: 'showAcknowledgmentsPage',
    dialog: 'acknowledgments',
    edit: 'Edit acknowledgments',
    add: 'Write acknowledgments',
  },
  {
    id: 'glossary',
    label: 'Glossary',
    switchKey: 'showGlossaryPage',
    dialog: 'glossary',
    edit: 'Edit glossary',
    add: 'Write glossary',
  },
  {
    id: 'about-author',
    label: 'About the Author',
    switchKey: 'showAboutAuthor',
    dialog: 'aboutAuthor',
    edit: 'Edit author bio',
    add: 'Write author bio',
  },
  {
    id: 'also-by',
    label: 'Also By This Author',
    switchKey: 'showAlsoBy',
    dialog: 'alsoBy',
    edit: 'Edit book list',
    add: 'Add your other books',
  },
];

const OVERRIDE_FLAGS: [string, string][] = [
  ['hidePageNumbers', 'Hide page numbers'],
  ['hideRunningHeaders', 'Hide running headers'],
  ['hideChapterHeading', 'Hide chapter heading'],
  ['excludeFromTOC', 'Exclude from TOC'],
];

export function FinalizeSettings(props: FinalizeSettingsProps) {
  const {
    layout,
    onChange,
    books,
    selectedBook,
    onSelectBook,
    projectId,
    bookContent,
    onBookContentChange,
    pages,
    chapters,
  } = props;
  const [tab, setTab] = useState<Tab>('page');
  const [closed, setClosed] = useState<Set<string>>(new Set());
  const [editing, setEditing] = useState<string | null>(null);
  const [decoratorsOpen, setDecoratorsOpen] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState('');
  const [openOverride, setOpenOverride] = useState<string | null>(null);
  const coverInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    ensureGoogleFont(layout.fontFamily);
    ensureGoogleFont(layout.chapterHeaderFontFamily);
  }, [layout.fontFamily, layout.chapterHeaderFontFamily]);

  const set = (key: string, value: unknown) => onChange({ ...layout, [key]: value });
  const setMany = (values: Record<string, unknown>) => onChange({ ...layout, ...values });
  const toggle = (id: string) =>
    setClosed((c) => {
      const next = new Set(c);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  const section = (id: string, title: string, children: ReactNode) => (
    <Section id={id} title={title} open={!closed.has(id)} onToggle={toggle}>
      {children}
    </Section>
  );
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, string>;
  const overrides = (layout.chapterOverrides ?? {}) as Record<string, Record<string, boolean>>;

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

  const matterRows = (rows: typeof FRONT_ROWS) =>
    rows.map((row) => {
      const on = layout[row.switchKey] === true;
      return (
        <div key={row.id} className="matter-row">
          <div className="matter-row__head">
            {check(row.switchKey, row.label)}
            {on && (
              <OutputFlagToggle
                item={row.id}
                flags={flags}
                onChange={(next) => set('matterOutputFlags', next)}
              />
            )}
          </div>
          {on && row.dialog && (
            <MatterTextCard
              text={String(layout[matterDialog(row.dialog)!.key] ?? '')}
              editLabel={row.edit!}
              addLabel={row.add!}
              onClick={() => setEditing(row.dialog!)}
            />
          )}
          {on && row.id === 'epigraph' && (
            <input
              className="settings-text"
              placeholder="— Attribution (e.g. author name)"
              value={String(layout.epigraphAttribution ?? '')}
              onChange={(e) => set('epigraphAttribution', e.target.value)}
            />
          )}
          {on && row.id === 'cover' && coverControls}
        </div>
      );
    });

  const pickCover = async (e: ChangeEvent<HTMLInputElement>) => {
    const file = e.target.files?.[0];
    e.target.value = '';
    if (!file) return;
    const problem = imageFileProblem(file);
    if (problem) {
      setUploadError(problem);
      return;
    }
    setUploadError('');
    setUploading(true);
    try {
      const stored = await uploadFile(projectId, file, 'book', selectedBook ?? undefined);
      setMany({ coverImageUrl: stored.url, showCover: true });
    } catch {
      setUploadError('Upload failed. Please try again.');
    } finally {
      setUploading(false);
    }
  };

  const coverControls = (
    <div className="cover-controls">
      {layout.coverImageUrl && (
        <div className="cover-controls__preview">
          <img src={layout.coverImageUrl} alt="Cover preview" />
          <button type="button" title="Remove cover" onClick={() => set('coverImageUrl', '')}>
            ×
          </button>
        </div>
      )}
      <button type="button" disabled={uploading} onClick={() => coverInput.current?.click()}>
        {uploading ? <span className="finalize-spinner" aria-hidden="true" /> : null}
        Upload
      </button>
      <input
        ref={coverInput}
        type="file"
        hidden
        accept="image/jpeg,image/png,image/webp"
        onChange={(e) => void pickCover(e)}
      />
      {uploadError && <p className="settings-error">{uploadError}</p>}
    </div>
  );

  const enabled = (rows: typeof FRONT_ROWS) =>
    new Set(rows.filter((r) => layout[r.switchKey] === true).map((r) => r.id));
  const orderList = (key: 'frontMatterOrder' | 'backMatterOrder', rows: typeof FRONT_ROWS) => (
    <>
      <p className="settings-label">Page Order (drag to reorder)</p>
      <MatterOrderList
        order={(layout[key] as string[]) ?? []}
        onChange={(order) => set(key, order)}
        enabledItems={enabled(rows)}
        outputFlags={flags}
        onOutputFlagChange={(id, flag) => set('matterOutputFlags', { ...flags, [id]: flag })}
      />
    </>
  );

  const content = (
    <>
      {section(
        'frontMatter',
        'Front Matter',
        <>
          <label className="settings-field">
            <span>Author Name</span>
            <input
              className="settings-text"
              placeholder="Your name as it appears on the title page"
              value={String(layout.authorName ?? '')}
              onChange={(e) => set('authorName', e.target.value)}
            />
          </label>
          {matterRows(FRONT_ROWS)}
          {orderList('frontMatterOrder', FRONT_ROWS)}
        </>,
      )}
      {section(
        'backMatter',
        'Back Matter',
        <>
          {matterRows(BACK_ROWS)}
          {orderList('backMatterOrder', BACK_ROWS)}
        </>,
      )}
      {chapters.length > 0 &&
        section(
          'chapterOverrides',
          'Chapter Overrides',
          <>
            <p className="settings-note">Per-chapter formatting overrides</p>
            {chapters.map((c) => {
              const entry = overrides[c.id] ?? {};
              const marked = OVERRIDE_FLAGS.some(([flag]) => entry[flag]);
              return (
                <div key={c.id} className="override-row">
                  <button
                    type="button"
                    aria-expanded={openOverride === c.id}
                    onClick={() => setOpenOverride((o) => (o === c.id ? null : c.id))}
                  >
                    {c.title}
                    {marked && <span className="override-row__mark"> •</span>}
                  </button>
                  {openOverride === c.id &&
                    OVERRIDE_FLAGS.map(([flag, label]) => (
                      <label key={flag} className="settings-check">
                        <input
                          type="checkbox"
                          checked={entry[flag] === true}
                          onChange={(e) =>
                            set(
                              'chapterOverrides',
                              withOverrideFlag(overrides, c.id, flag, e.target.checked),
                            )
                          }
                        />
                        {label}
                      </label>
                    ))}
                </div>
              );
            })}
          </>,
        )}
    </>
  );

  const matched = matchingPageSize(layout);
  const page = (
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
          <p className="settings-label">Font Family</p>
          <FontPicker
            label="Font Family"
            value={layout.fontFamily}
            onChange={pickFont('fontFamily')}
          />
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

  const ornament = String(layout.chapterHeaderOrnament);
  const design = (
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
          <p className="settings-label">Title Font</p>
          <FontPicker
            label="Title Font"
            value={layout.chapterHeaderFontFamily}
            onChange={pickFont('chapterHeaderFontFamily')}
          />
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
              <p className="settings-label">Font</p>
              <FontPicker
                label="Page number font"
                value={layout.pageNumberFontFamily || layout.fontFamily}
                onChange={pickFont('pageNumberFontFamily')}
              />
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
              <p className="settings-label">Font</p>
              <FontPicker
                label="Running header font"
                value={layout.runningHeaderFontFamily || layout.fontFamily}
                onChange={pickFont('runningHeaderFontFamily')}
              />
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
    </>
  );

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

  const advanced = (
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
              border: `${layout.calloutBorderWidth}px solid ${layout.calloutBorderColor}`,
              background: layout.calloutBackgroundColor,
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

  const dialog = editing ? matterDialog(editing) : undefined;
  return (
    <div className="finalize-settings" data-testid="finalize-settings">
      <label className="settings-field settings-book">
        <span>Book</span>
        <select value={selectedBook ?? ''} onChange={(e) => onSelectBook(e.target.value)}>
          {books.map((b) => (
            <option key={b.id} value={b.id}>
              {b.title}
            </option>
          ))}
        </select>
      </label>
      <div className="settings-tabs" role="tablist">
        {TABS.map(([value, label]) => (
          <button
            type="button"
            role="tab"
            key={value}
            aria-selected={tab === value}
            className={tab === value ? 'settings-tabs__on' : undefined}
            onClick={() => setTab(value)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="settings-scroll">
        {tab === 'content' && content}
        {tab === 'page' && page}
        {tab === 'design' && design}
        {tab === 'advanced' && advanced}
      </div>
      {dialog && (
        <MatterTextEditor
          open
          onClose={() => setEditing(null)}
          title={dialog.title}
          subtitle={dialog.subtitle}
          value={String(layout[dialog.key] ?? '')}
          placeholder={dialog.placeholder}
          onChange={(html) => set(dialog.key, html)}
        />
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
    </div>
  );
}
