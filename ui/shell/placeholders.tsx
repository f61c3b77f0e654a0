// Places that later work fills: each says plainly that it is not built yet. The
// views that use them import each one on its own line, so swapping in the real
// view is a one-line change there.
import type { ReactNode } from 'react';
import { useAppRouter } from './useAppRouter';
import { useMode } from './ModeContext';
import type { Book } from './records';

function NotBuilt({
  title,
  text,
  page = false,
  children,
}: {
  title: string;
  text: string;
  /** A whole route (fills the window) rather than a panel. */
  page?: boolean;
  children?: ReactNode;
}) {
  return (
    <section className={page ? 'not-built not-built--page' : 'not-built'}>
      <h2 className="not-built__title">{title}</h2>
      <p className="not-built__text">{text}</p>
      {children}
    </section>
  );
}

export function ProjectsHome() {
  return <NotBuilt page title="Projects" text="The projects home is not built yet." />;
}

export function SettingsPage() {
  const router = useAppRouter();
  return (
    <NotBuilt page title="Settings" text="The settings page is not built yet.">
      <button type="button" className="not-built__button" onClick={() => router.push('/')}>
        Back to projects
      </button>
    </NotBuilt>
  );
}

function ProjectContents() {
  const { canvasData } = useMode();
  const count = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;
  return (
    <p className="not-built__text" data-testid="project-contents">
      This project holds {count(canvasData.books.length, 'book', 'books')},{' '}
      {count(canvasData.chapters.length, 'chapter', 'chapters')} and{' '}
      {count(canvasData.scenes.length, 'scene', 'scenes')}.
    </p>
  );
}

export function PlanPanel() {
  return (
    <NotBuilt title="Plan" text="The plan canvas is not built yet.">
      <ProjectContents />
    </NotBuilt>
  );
}

export function WriteWorkspace() {
  const { pendingSceneId } = useMode();
  return (
    <NotBuilt title="Write" text="The write workspace is not built yet.">
      <ProjectContents />
      {pendingSceneId && (
        <p className="not-built__text" data-testid="pending-scene">
          Scene to open: {pendingSceneId}
        </p>
      )}
    </NotBuilt>
  );
}

export function FinalizeWorkspace() {
  return (
    <NotBuilt title="Finalize" text="The finalize workspace is not built yet.">
      <ProjectContents />
    </NotBuilt>
  );
}

export interface ExportBookDialogProps {
  open: boolean;
  projectId: string;
  books: Book[];
  preselectedBookId?: string;
  onClose: () => void;
}

export function ExportBookDialog({ open, books, onClose }: ExportBookDialogProps) {
  if (!open) return null;
  return (
    <div className="dialog-layer" onClick={onClose}>
      <div
        className="dialog"
        role="dialog"
        aria-modal="true"
        aria-label="Export book"
        onClick={(e) => e.stopPropagation()}
      >
        <NotBuilt title="Export book" text="Book export is not built yet.">
          <p className="not-built__text">
            Books in this project: {books.map((b) => b.title).join(', ') || 'none'}
          </p>
          <button type="button" className="not-built__button" onClick={onClose}>
            Close
          </button>
        </NotBuilt>
      </div>
    </div>
  );
}
