// The first page: the author's projects as cards, the create dialog, archive
// and restore, and deletion after a confirmation.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { invoke } from '../shell/bridge';
import { AppImage } from '../shell/AppImage';
import { useAppRouter } from '../shell/useAppRouter';
import { ConfirmDialog } from './ConfirmDialog';
import { CreateProjectDialog } from './CreateProjectDialog';
import { ProjectCard } from './ProjectCard';
import { WritingActivityPlace } from './WritingActivityPlace';
import { isArchived, plural, toProjectView, withStatus, type ProjectSummary } from './projectView';
import './projects.css';

export function ProjectsHome() {
  const router = useAppRouter();
  const [projects, setProjects] = useState<ProjectSummary[]>([]);
  const [createOpen, setCreateOpen] = useState(false);
  const [deleteTarget, setDeleteTarget] = useState<string | null>(null);
  const [archivedOpen, setArchivedOpen] = useState(false);

  useEffect(() => {
    let live = true;
    invoke<ProjectSummary[]>('list_projects')
      .then((list) => {
        if (live) setProjects(list);
      })
      .catch((error) => console.error('Failed to load projects:', error));
    return () => {
      live = false;
    };
  }, []);

  const active = useMemo(() => projects.filter((p) => !isArchived(p)), [projects]);
  const archived = useMemo(() => projects.filter(isArchived), [projects]);

  // The mark is stored so it survives the next load; the card moves at once and
  // moves back when the store fails.
  const setStatus = useCallback((id: string, status: string) => {
    let before: string | undefined;
    setProjects((list) => {
      before = list.find((p) => p.id === id)?.status;
      return withStatus(list, id, status);
    });
    invoke('update_project', { id, status }).catch((error) => {
      console.error('Failed to update project:', error);
      if (before !== undefined) setProjects((list) => withStatus(list, id, before as string));
    });
  }, []);

  const confirmDelete = async () => {
    const id = deleteTarget;
    if (id === null) return;
    try {
      await invoke('delete_project', { id });
      setProjects((list) => list.filter((p) => p.id !== id));
      setDeleteTarget(null);
    } catch (error) {
      console.error('Failed to delete project:', error);
    }
  };

  const open = (id: string) => router.push(`/projects/${id}`);
  const nothing = () => {};

  return (
    <div className="vc-home">
      <div className="vc-home-topbar">
        <AppImage src="/icons/vesprel-logo.svg" alt="Vesprel Corvane" height={32} />
        <div className="vc-home-topbar-right">
          <span className="vc-home-badge">Corvane</span>
          <button
            type="button"
            className="vc-icon-button"
            title="Settings"
            aria-label="Settings"
            onClick={() => router.push('/settings')}
          >
            <svg
              width="20"
              height="20"
              viewBox="0 0 24 24"
              fill="none"
              stroke="currentColor"
              strokeWidth="2"
              aria-hidden="true"
            >
              <circle cx="12" cy="12" r="3" />
              <path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z" />
            </svg>
          </button>
        </div>
      </div>

      <div className="vc-home-heading">
        <div>
          <h1>Welcome back, Author!</h1>
          <p className="vc-home-count">You have {plural(active.length, 'active project')}</p>
        </div>
        <button
          type="button"
          className="vc-button vc-button-primary"
          onClick={() => setCreateOpen(true)}
        >
          + New Project
        </button>
      </div>

      {active.length > 0 && <WritingActivityPlace />}

      {active.length === 0 ? (
        <div className="vc-empty-state">
          <div className="vc-empty-symbol" aria-hidden="true">
            📖
          </div>
          <h2>No projects yet</h2>
          <p>Create a new project to start writing your story.</p>
          <button
            type="button"
            className="vc-button vc-button-primary"
            onClick={() => setCreateOpen(true)}
          >
            Create New Project
          </button>
        </div>
      ) : (
        <div className="vc-project-grid" data-testid="active-projects">
          {active.map((p) => (
            <ProjectCard
              key={p.id}
              project={toProjectView(p)}
              onOpen={open}
              onExport={nothing}
              onArchive={(id) => setStatus(id, 'archived')}
              onDelete={setDeleteTarget}
            />
          ))}
        </div>
      )}

      {archived.length > 0 && (
        <section className="vc-archived">
          <button
            type="button"
            className="vc-archived-toggle"
            aria-expanded={archivedOpen}
            onClick={() => setArchivedOpen((o) => !o)}
          >
            <span
              className={archivedOpen ? 'vc-chevron vc-chevron-down' : 'vc-chevron'}
              aria-hidden="true"
            >
              ›
            </span>
            {plural(archived.length, 'archived project')}
          </button>
          {archivedOpen && (
            <div className="vc-project-grid" data-testid="archived-projects">
              {archived.map((p) => (
                <ProjectCard
                  key={p.id}
                  project={toProjectView(p)}
                  onOpen={nothing}
                  onExport={nothing}
                  onArchive={nothing}
                  onRestore={(id) => setStatus(id, 'active')}
                  onDelete={setDeleteTarget}
                />
              ))}
            </div>
          )}
        </section>
      )}

      {createOpen && (
        <CreateProjectDialog
          onClose={() => setCreateOpen(false)}
          onCreated={(id) => {
            setCreateOpen(false);
            router.push(`/projects/${id}`);
          }}
        />
      )}

      <ConfirmDialog
        open={deleteTarget !== null}
        title="Delete Project"
        message="Are you sure? This will permanently delete this project and all its content."
        confirmLabel="Delete"
        onCancel={() => setDeleteTarget(null)}
        onConfirm={confirmDelete}
      />
    </div>
  );
}
