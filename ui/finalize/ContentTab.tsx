// The Content tab of the layout settings panel: front and back matter pages with
// their texts, order and outputs, the cover, and per-chapter overrides.
import { useRef, useState, type ChangeEvent } from 'react';
import { uploadFile } from '../shell/commands';
import { imageFileProblem } from '../shell/ImageUploader';
import { matterDialog } from './matterDialogs';
import { MatterOrderList } from './MatterOrderList';
import { MatterTextCard } from './MatterTextCard';
import { MatterTextEditor } from './MatterTextEditor';
import { OutputFlagToggle } from './OutputFlagToggle';
import type { SettingsControls } from './settingsControls';
import { withOverrideFlag } from './settingsFields';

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

export interface ContentTabProps {
  controls: SettingsControls;
  projectId: string;
  selectedBook: string | null;
  chapters: { id: string; title: string }[];
}

export function ContentTab({ controls, projectId, selectedBook, chapters }: ContentTabProps) {
  const { layout, set, setMany, section, check } = controls;
  const [editing, setEditing] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState('');
  const [openOverride, setOpenOverride] = useState<string | null>(null);
  const coverInput = useRef<HTMLInputElement>(null);
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, string>;
  const overrides = (layout.chapterOverrides ?? {}) as Record<string, Record<string, boolean>>;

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

  const dialog = editing ? matterDialog(editing) : undefined;
  return (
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
    </>
  );
}
