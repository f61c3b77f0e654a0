// The modal through which the author exports one book as TXT, DOCX or EPUB, with
// a plain layout, the book's current layout or a saved layout snapshot.
import { useEffect, useRef, useState } from 'react';
import { fetchExportData, getBookRevision, listBookRevisions } from '../shell/commands';
import { useDialogKeys } from '../shell/dialogKeys';
import { saveWaiting } from '../shell/waitingSaves';
import type { Book, BookRevisionSummary, ExportData } from '../shell/records';
import { readStoredDate } from '../shell/storedDate';
import {
  EXPORT_FORMATS,
  EXPORT_STYLES,
  PLAIN_EXPORT_LAYOUT,
  finalizedLayout,
  revisionLayout,
  type ExportFormat,
  type ExportStyle,
} from './exportStyles';
import { completeLayout, DEFAULT_LAYOUT, type LayoutSettings } from './layout';
import { timedStep } from './exportTimeline';
import './export.css';

export interface ExportBookDialogProps {
  open: boolean;
  projectId: string;
  books: Pick<Book, 'id' | 'title'>[];
  preselectedBookId?: string;
  onClose: () => void;
}

const successClearMs = 3000;

// True once the file is written; false when the author cancelled the save dialog.
async function runExporter(
  format: ExportFormat,
  data: ExportData,
  layout: LayoutSettings,
): Promise<boolean> {
  // Each exporter (and the DOCX writer and packager behind it) loads on first use.
  if (format === 'txt') return (await import('./exportTxt')).exportTxt(data, layout);
  if (format === 'docx') return (await import('./exportDocx')).exportDocx(data, layout);
  return (await import('./exportEpub')).exportEpub(data, layout);
}

function revisionLabel(revision: BookRevisionSummary): string {
  const date = readStoredDate(revision.created_at);
  return date ? `${revision.name} — ${date.toLocaleDateString()}` : revision.name;
}

export function ExportBookDialog(props: ExportBookDialogProps) {
  if (!props.open) return null;
  return <ExportBookPanel {...props} />;
}

function ExportBookPanel({ projectId, books, preselectedBookId, onClose }: ExportBookDialogProps) {
  const keysStayHere = useDialogKeys();
  const [bookId, setBookId] = useState(preselectedBookId ?? books[0]?.id ?? '');
  const [format, setFormat] = useState<ExportFormat>('txt');
  const [style, setStyle] = useState<ExportStyle>('finalized');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [revisions, setRevisions] = useState<BookRevisionSummary[]>([]);
  const [revisionId, setRevisionId] = useState('');
  const [loadingRevisions, setLoadingRevisions] = useState(false);
  // Only the newest list request may fill the list (a slow answer for the book
  // chosen before must not replace the current book's snapshots).
  const listRequest = useRef(0);
  const successTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (successTimer.current) clearTimeout(successTimer.current);
    },
    [],
  );

  function loadRevisions(forBook: string) {
    if (!forBook) return;
    const request = ++listRequest.current;
    setLoadingRevisions(true);
    listBookRevisions(projectId, forBook)
      .then(({ revisions: list }) => {
        if (request !== listRequest.current) return;
        setRevisions(list);
        setRevisionId(list[0]?.id ?? '');
      })
      .catch(() => {
        if (request !== listRequest.current) return;
        setRevisions([]);
        setRevisionId('');
      })
      .finally(() => {
        if (request === listRequest.current) setLoadingRevisions(false);
      });
  }

  function chooseStyle(next: ExportStyle) {
    setStyle(next);
    if (next === 'revision') loadRevisions(bookId);
  }

  function chooseFormat(next: ExportFormat) {
    setFormat(next);
    // The e-book's deflate workers start while the author is still choosing.
    if (next === 'epub') void import('./deflatePool').then((pool) => pool.warmDeflater());
  }

  function chooseBook(next: string) {
    setBookId(next);
    if (style === 'revision') loadRevisions(next);
  }

  async function resolveLayout(): Promise<LayoutSettings> {
    if (style === 'plain') return completeLayout(PLAIN_EXPORT_LAYOUT);
    if (style === 'revision') {
      try {
        return revisionLayout(await getBookRevision(projectId, bookId, revisionId));
      } catch {
        setError('Failed to load revision settings. Using default layout.');
        return completeLayout(DEFAULT_LAYOUT);
      }
    }
    return finalizedLayout(window.localStorage, projectId, bookId);
  }

  async function handleExport() {
    if (!bookId) return;
    if (style === 'revision' && !revisionId) {
      setError('Please select a revision to export from.');
      return;
    }
    setBusy(true);
    setError(null);
    setSuccess(null);
    if (successTimer.current) clearTimeout(successTimer.current);
    try {
      // The book is read as stored, so the words still waiting for their autosave
      // are stored first; while they cannot be, the file would lack them.
      if (!(await saveWaiting())) {
        setError('Not exported: the latest text could not be saved. Try again once it is saved.');
        return;
      }
      const data = await timedStep('data', () => fetchExportData(projectId, bookId, format));
      const layout = await resolveLayout();
      // A cancelled save dialog wrote nothing: the dialog stays as it was.
      if (!(await runExporter(format, data, layout))) return;
      setSuccess(`Exported as ${format.toUpperCase()} successfully!`);
      successTimer.current = setTimeout(() => setSuccess(null), successClearMs);
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : 'Export failed');
    } finally {
      setBusy(false);
    }
  }

  const exportDisabled = busy || !bookId || (style === 'revision' && !revisionId);

  return (
    <div className="export-dialog__backdrop" {...keysStayHere} onClick={onClose}>
      <div
        className="export-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="export-dialog-title"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="export-dialog__header">
          <h2 id="export-dialog-title" className="export-dialog__title">
            Export Book
          </h2>
          <button
            type="button"
            className="export-dialog__close"
            aria-label="Close"
            onClick={onClose}
          >
            ×
          </button>
        </div>

        {error && (
          <p className="export-dialog__message export-dialog__message--error" role="alert">
            {error}
          </p>
        )}
        {success && (
          <p className="export-dialog__message export-dialog__message--success" role="status">
            {success}
          </p>
        )}

        <label className="export-dialog__field">
          <span className="export-dialog__label">Book</span>
          <select
            className="export-dialog__select"
            value={bookId}
            onChange={(event) => chooseBook(event.target.value)}
          >
            {books.map((book) => (
              <option key={book.id} value={book.id}>
                {book.title}
              </option>
            ))}
          </select>
        </label>

        <fieldset className="export-dialog__field">
          <legend className="export-dialog__label">Export Style</legend>
          <div className="export-dialog__cards">
            {EXPORT_STYLES.map((option) => (
              <button
                key={option.value}
                type="button"
                className="export-dialog__card"
                aria-pressed={style === option.value}
                onClick={() => chooseStyle(option.value)}
              >
                <span className="export-dialog__card-label">{option.label}</span>
                <span className="export-dialog__card-text">{option.description}</span>
              </button>
            ))}
          </div>
        </fieldset>

        {style === 'revision' && (
          <div className="export-dialog__field">
            <span className="export-dialog__label" id="export-dialog-revision">
              Revision
            </span>
            {loadingRevisions ? (
              <p className="export-dialog__hint">Loading revisions...</p>
            ) : revisions.length > 0 ? (
              <select
                className="export-dialog__select"
                aria-labelledby="export-dialog-revision"
                value={revisionId}
                onChange={(event) => setRevisionId(event.target.value)}
              >
                {revisions.map((revision) => (
                  <option key={revision.id} value={revision.id}>
                    {revisionLabel(revision)}
                  </option>
                ))}
              </select>
            ) : (
              <div className="export-dialog__empty">
                <p className="export-dialog__hint">No saved revisions</p>
                <p className="export-dialog__hint export-dialog__hint--small">
                  Save a revision in the Finalize tab first
                </p>
              </div>
            )}
          </div>
        )}

        <fieldset className="export-dialog__field">
          <legend className="export-dialog__label">Format</legend>
          <div className="export-dialog__cards">
            {EXPORT_FORMATS.map((option) => (
              <button
                key={option.value}
                type="button"
                className="export-dialog__card"
                aria-pressed={format === option.value}
                onClick={() => chooseFormat(option.value)}
              >
                <span className="export-dialog__card-label">{option.label}</span>
                <span className="export-dialog__card-text">{option.description}</span>
              </button>
            ))}
          </div>
        </fieldset>

        <div className="export-dialog__actions">
          <button type="button" className="export-dialog__button" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="export-dialog__button export-dialog__button--primary"
            disabled={exportDisabled}
            onClick={() => void handleExport()}
          >
            {busy ? 'Exporting...' : 'Export'}
          </button>
        </div>
      </div>
    </div>
  );
}
