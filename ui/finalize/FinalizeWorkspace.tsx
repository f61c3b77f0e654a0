// Finalize mode: one book at a time, its layout document edited in the settings
// panel, kept in the database and in the local mirror, previewed as printed pages
// or on an e-reader, with named revisions of the layout.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { defaultLayout, type LayoutSettings } from '../export/layout';
import {
  createBookRevision,
  deleteBookRevision,
  fetchBookPreviewData,
  getBookLayoutSettings,
  listBookRevisions,
  restoreBookRevision,
  saveBookLayoutSettings,
} from '../shell/commands';
import { onBeforeClose } from '../shell/beforeClose';
import { useMode, useModeShown } from '../shell/ModeContext';
import type { BookRevisionSummary, ExportData } from '../shell/records';
import { useBodyScrollLock } from '../shell/useBodyScrollLock';
import { useIsMobile } from '../shell/useIsMobile';
import { BookRevisionsMenu } from './BookRevisionsMenu';
import { DevicePreview } from './DevicePreview';
import { FinalizeSettings } from './FinalizeSettings';
import type { PrintPage } from './paginate';
import { cleanCoverUrl, layoutFromAnswer, readMirror, writeMirror } from './layoutStore';
import { SpreadViewer } from './SpreadViewer';
import { usePagination } from './usePagination';
import './finalize.css';

const SAVE_DELAY_MS = 800;
const noPages: PrintPage[] = [];

interface PendingSave {
  timer: ReturnType<typeof setTimeout>;
  projectId: string;
  bookId: string;
  layout: LayoutSettings;
}

/** Resolves true when the document was stored. */
function sendSave(projectId: string, bookId: string, layout: LayoutSettings): Promise<boolean> {
  const cover = cleanCoverUrl(layout.coverImageUrl);
  return saveBookLayoutSettings(projectId, bookId, layout, cover === '' ? null : cover).then(
    () => true,
    // A failed save is dropped; the next change sends the whole document again.
    () => false,
  );
}

function sameContent(a: ExportData | null, b: ExportData): boolean {
  return a !== null && JSON.stringify(a) === JSON.stringify(b);
}

export function FinalizeWorkspace() {
  const { projectId, canvasData } = useMode();
  const shown = useModeShown('finalize');
  const books = canvasData.books;
  const [bookId, setBookId] = useState<string | null>(books[0]?.id ?? null);
  const [layout, setLayout] = useState<LayoutSettings>(defaultLayout);
  const [layoutLoadEnded, setLayoutLoaded] = useState(false);
  const [content, setContent] = useState<ExportData | null>(null);
  const [contentLoading, setContentLoading] = useState(books.length > 0);
  const [contentError, setContentError] = useState<string | null>(null);
  const [contentRequest, setContentRequest] = useState(0);
  const [currentPage, setCurrentPage] = useState(1);
  const [previewMode, setPreviewMode] = useState<'print' | 'device'>('print');
  const [settingsHidden, setSettingsHidden] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [revisions, setRevisions] = useState<BookRevisionSummary[]>([]);
  const [restoringId, setRestoringId] = useState<string | null>(null);
  const pending = useRef<PendingSave | null>(null);
  // The book the shown content belongs to: reading the same book again keeps the page.
  const contentBook = useRef<string | null>(null);
  // Saves go out one after another, so a later document never lands before an earlier one.
  const lastSave = useRef({ answered: true, sent: Promise.resolve(true) });
  const isMobile = useIsMobile();

  // A book chosen in a project that has since lost it falls back to the first.
  const chosenBook = books.find((b) => b.id === bookId) ?? books[0] ?? null;
  const activeBookId = chosenBook?.id ?? null;
  const bookTitle = chosenBook?.title || 'Untitled';

  const queueSave = useCallback((save: Omit<PendingSave, 'timer'>): Promise<boolean> => {
    const previous = lastSave.current;
    const send = () => sendSave(save.projectId, save.bookId, save.layout);
    // Nothing on its way: out at once, as a closing window needs.
    const entry = { answered: false, sent: previous.answered ? send() : previous.sent.then(send) };
    void entry.sent.then(() => (entry.answered = true));
    lastSave.current = entry;
    return entry.sent;
  }, []);

  /** Sends a change still waiting for its timer; resolves once every save has answered. */
  const flushPending = useCallback(async (): Promise<void> => {
    const save = pending.current;
    if (save) {
      clearTimeout(save.timer);
      pending.current = null;
      void queueSave(save);
    }
    await lastSave.current.sent;
  }, [queueSave]);

  const cancelPending = () => {
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
  };

  // A change still waiting for its timer goes out when the page closes or the window does.
  useEffect(() => {
    const removeHook = onBeforeClose(flushPending);
    return () => {
      removeHook();
      void flushPending();
    };
  }, [flushPending]);

  // Layout: the database first, the mirror only when it holds nothing or fails.
  useEffect(() => {
    if (!activeBookId) return;
    let cancelled = false;
    const book = activeBookId;
    (async () => {
      try {
        const answer = await getBookLayoutSettings(projectId, book);
        if (cancelled) return;
        if (answer.layoutSettings !== null && answer.layoutSettings !== undefined) {
          const loaded = layoutFromAnswer(answer.layoutSettings, answer.coverImageUrl);
          setLayout(loaded);
          writeMirror(localStorage, projectId, book, loaded);
          return;
        }
        const mirror = readMirror(localStorage, projectId, book);
        if (mirror.kind !== 'found') {
          setLayout(defaultLayout());
          return;
        }
        setLayout(mirror.layout);
        try {
          await saveBookLayoutSettings(
            projectId,
            book,
            mirror.layout,
            mirror.layout.coverImageUrl || null,
          );
          if (!cancelled) writeMirror(localStorage, projectId, book, mirror.layout);
        } catch {
          // Shown all the same; the next change saves it again.
        }
      } catch {
        if (cancelled) return;
        const mirror = readMirror(localStorage, projectId, book);
        setLayout(mirror.kind === 'found' ? mirror.layout : defaultLayout());
      } finally {
        if (!cancelled) setLayoutLoaded(true);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [projectId, activeBookId]);

  // The book's content, read again each time Finalize is shown after another mode,
  // where the text may have changed. That read shows no spinner: the pages shown
  // stay until the stored ones replace them.
  useEffect(() => {
    if (!activeBookId) return;
    let cancelled = false;
    const book = activeBookId;
    fetchBookPreviewData(projectId, book)
      .then((data) => {
        if (cancelled) return;
        // Unchanged content keeps its object, so its pages are not laid out again.
        setContent((shownContent) => (sameContent(shownContent, data) ? shownContent : data));
        setContentError(null);
        if (contentBook.current !== book) setCurrentPage(1);
        contentBook.current = book;
      })
      .catch((error: unknown) => {
        if (cancelled) return;
        console.error('Failed to load book content:', error);
        setContentError(error instanceof Error ? error.message : 'Failed to load content');
        setContent(null);
        contentBook.current = null;
      })
      .finally(() => {
        if (!cancelled) setContentLoading(false);
      });
    return () => {
      cancelled = true;
    };
  }, [projectId, activeBookId, contentRequest, shown]);

  useEffect(() => {
    if (!activeBookId) return;
    let cancelled = false;
    listBookRevisions(projectId, activeBookId)
      .then((answer) => !cancelled && setRevisions(answer.revisions ?? []))
      .catch(() => !cancelled && setRevisions([]));
    return () => {
      cancelled = true;
    };
  }, [projectId, activeBookId]);

  // A narrow window shows the e-reader and folds the panel away; nothing comes back when wide.
  const [wasMobile, setWasMobile] = useState(isMobile);
  if (wasMobile !== isMobile) {
    setWasMobile(isMobile);
    if (isMobile) {
      setPreviewMode('device');
      setSettingsHidden(true);
    }
  }
  const layoutLoaded = layoutLoadEnded || !activeBookId;
  useBodyScrollLock(isMobile && drawerOpen);

  const changeLayout = useCallback(
    (next: LayoutSettings) => {
      setLayout(next);
      if (!activeBookId) return;
      writeMirror(localStorage, projectId, activeBookId, next);
      if (pending.current) clearTimeout(pending.current.timer);
      const save: PendingSave = {
        projectId,
        bookId: activeBookId,
        layout: next,
        timer: setTimeout(() => {
          if (pending.current === save) pending.current = null;
          void queueSave(save);
        }, SAVE_DELAY_MS),
      };
      pending.current = save;
    },
    [projectId, activeBookId, queueSave],
  );

  const saveRevision = async (name: string) => {
    if (!activeBookId) return false;
    try {
      // The revision copies the stored document, so the document on screen is stored
      // first, after any save still waiting or on its way.
      void flushPending();
      if (!(await queueSave({ projectId, bookId: activeBookId, layout }))) return false;
      const created = await createBookRevision(projectId, activeBookId, name, null);
      setRevisions((list) => [{ ...created, created_at: new Date().toISOString() }, ...list]);
      return true;
    } catch (error) {
      console.error('Failed to save revision:', error);
      return false;
    }
  };

  const restoreRevision = async (revisionId: string) => {
    if (!activeBookId) return false;
    setRestoringId(revisionId);
    try {
      const answer = await restoreBookRevision(projectId, activeBookId, revisionId);
      if (answer.layoutSettings !== null && answer.layoutSettings !== undefined) {
        // The restored document is already stored; an older pending save must not overwrite it.
        cancelPending();
        const restored = layoutFromAnswer(answer.layoutSettings, answer.coverImageUrl);
        setLayout(restored);
        writeMirror(localStorage, projectId, activeBookId, restored);
      }
      return true;
    } catch (error) {
      console.error('Failed to restore revision:', error);
      return false;
    } finally {
      setRestoringId(null);
    }
  };

  const deleteRevision = (revisionId: string) => {
    if (!activeBookId) return;
    deleteBookRevision(projectId, activeBookId, revisionId)
      .then(() => setRevisions((list) => list.filter((r) => r.id !== revisionId)))
      .catch((error: unknown) => console.error('Failed to delete revision:', error));
  };

  const pagination = usePagination(content, layout, bookTitle, currentPage);
  // A page the book no longer has (its text shrank) gives way to the first.
  const pagesFinal = !pagination.isCalculating && !pagination.isPartial;
  if (content && pagesFinal && pagination.totalPages > 0 && currentPage > pagination.totalPages)
    setCurrentPage(1);
  const chapters = useMemo(
    () => (content?.chapters ?? []).map((c) => ({ id: c.id, title: c.title })),
    [content],
  );

  const startContentLoad = () => {
    setContentLoading(true);
    setContentError(null);
  };
  const selectBook = (id: string) => {
    if (id === activeBookId) return;
    startContentLoad();
    setBookId(id);
    setCurrentPage(1);
  };

  const settings = (
    <FinalizeSettings
      layout={layout}
      onChange={changeLayout}
      books={books.map((b) => ({ id: b.id, title: b.title, description: b.description }))}
      selectedBook={activeBookId}
      onSelectBook={selectBook}
      projectId={projectId}
      bookContent={content}
      onBookContentChange={setContent}
      // The readiness report counts the whole book: a long book's first pages,
      // shown while the rest is laid out, would read as a short book of empty chapters.
      pages={pagination.isPartial ? noPages : pagination.pages}
      chapters={chapters}
    />
  );

  const panelShown = !isMobile && !settingsHidden;
  let main;
  if (!layoutLoaded || contentLoading) {
    main = (
      <div className="finalize-main__state" role="status">
        <span className="finalize-spinner" aria-hidden="true" />
        Loading book content...
      </div>
    );
  } else if (contentError) {
    main = (
      <div className="finalize-main__state">
        <p>{contentError}</p>
        <button
          type="button"
          onClick={() => {
            startContentLoad();
            setContentRequest((n) => n + 1);
          }}
        >
          Retry
        </button>
      </div>
    );
  } else if (content) {
    main = (
      <>
        <div className="finalize-bar">
          <div className="finalize-bar__switch" role="group" aria-label="Preview">
            <button
              type="button"
              aria-pressed={previewMode === 'print'}
              onClick={() => setPreviewMode('print')}
            >
              Print
            </button>
            <button
              type="button"
              aria-pressed={previewMode === 'device'}
              onClick={() => setPreviewMode('device')}
            >
              eBook
            </button>
          </div>
          <BookRevisionsMenu
            revisions={activeBookId ? revisions : []}
            isMobile={isMobile}
            restoringId={restoringId}
            onSave={saveRevision}
            onRestore={restoreRevision}
            onDelete={deleteRevision}
          />
        </div>
        {previewMode === 'print' ? (
          <SpreadViewer
            pages={pagination.pages}
            totalPages={pagination.totalPages}
            isCalculating={pagination.isCalculating}
            isPartial={pagination.isPartial}
            layout={layout}
            chapterPageMap={pagination.chapterPageMap}
            chapters={chapters}
            currentPage={currentPage}
            onPageChange={setCurrentPage}
          />
        ) : (
          <DevicePreview pages={pagination.pages} layout={layout} bookTitle={bookTitle} />
        )}
      </>
    );
  } else {
    main = <div className="finalize-main__state">Select a book to preview its layout</div>;
  }

  return (
    <div className="finalize-workspace" data-testid="finalize-workspace">
      <button
        type="button"
        className="finalize-settings-toggle"
        style={{ left: panelShown ? 428 : 8 }}
        title={isMobile ? 'Layout Settings' : panelShown ? 'Hide settings' : 'Show settings'}
        onClick={() => (isMobile ? setDrawerOpen(true) : setSettingsHidden((h) => !h))}
      >
        ⚙
      </button>
      {panelShown && <aside className="finalize-side">{settings}</aside>}
      {isMobile && drawerOpen && (
        <div className="finalize-drawer-layer" onMouseDown={() => setDrawerOpen(false)}>
          <aside
            className="finalize-drawer"
            aria-label="Layout Settings"
            onMouseDown={(e) => e.stopPropagation()}
          >
            <div className="finalize-drawer__head">
              <h2>Layout Settings</h2>
              <button type="button" aria-label="Close" onClick={() => setDrawerOpen(false)}>
                ✕
              </button>
            </div>
            {settings}
          </aside>
        </div>
      )}
      <main className="finalize-main">{main}</main>
    </div>
  );
}
