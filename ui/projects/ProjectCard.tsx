// One project on the projects home: genres, title, premise, words and progress,
// status, and the Open button with a small menu.
import { useEffect, useRef, useState } from 'react';
import { progressPercent, statusLabel, statusTone, type ProjectView } from './projectView';

export interface ProjectCardProps {
  project: ProjectView;
  onOpen: (id: string) => void;
  onExport: (id: string) => void;
  onArchive: (id: string) => void;
  onRestore?: (id: string) => void;
  onDelete: (id: string) => void;
}

export function ProjectCard({
  project,
  onOpen,
  onExport,
  onArchive,
  onRestore,
  onDelete,
}: ProjectCardProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!menuOpen) return;
    const onPress = (e: MouseEvent) => {
      if (menuRef.current && !menuRef.current.contains(e.target as Node)) setMenuOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [menuOpen]);

  const progress = progressPercent(project.total_words, project.target_word_count);
  const choose = (action: (id: string) => void) => () => {
    action(project.id);
    setMenuOpen(false);
  };
  const restoring = project.status === 'archived' && onRestore !== undefined;

  return (
    <article className="vc-project-card" data-testid="project-card" aria-label={project.title}>
      <header className="vc-project-card-band">
        {project.genres.length > 0 && (
          <div className="vc-project-card-genres">{project.genres.join(' · ').toUpperCase()}</div>
        )}
        <h3 className="vc-project-card-title">{project.title}</h3>
      </header>
      <div className="vc-project-card-body">
        {project.premise ? <p className="vc-project-card-premise">{project.premise}</p> : null}
        <div className="vc-project-card-words">
          <span>{project.total_words.toLocaleString()} words</span>
          {progress !== null && <span className="vc-project-card-progress">{progress}%</span>}
        </div>
        {progress !== null && (
          <div className="vc-progress-track" role="progressbar" aria-valuenow={progress}>
            <div className="vc-progress-fill" style={{ width: `${progress}%` }} />
          </div>
        )}
        <span className={`vc-status-pill vc-status-${statusTone(project.status)}`}>
          {statusLabel(project.status)}
        </span>
      </div>
      <footer className="vc-project-card-footer">
        <button
          type="button"
          className="vc-button vc-button-primary"
          onClick={() => onOpen(project.id)}
        >
          Open
        </button>
        <div className="vc-menu-anchor" ref={menuRef}>
          <button
            type="button"
            className="vc-icon-button"
            aria-label="Project menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((open) => !open)}
          >
            <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
              <circle cx="8" cy="3" r="1.5" fill="currentColor" />
              <circle cx="8" cy="8" r="1.5" fill="currentColor" />
              <circle cx="8" cy="13" r="1.5" fill="currentColor" />
            </svg>
          </button>
          {menuOpen && (
            <div className="vc-menu" role="menu">
              <button type="button" role="menuitem" onClick={choose(onExport)}>
                Export
              </button>
              {restoring ? (
                <button type="button" role="menuitem" onClick={choose(onRestore)}>
                  Restore
                </button>
              ) : (
                <button type="button" role="menuitem" onClick={choose(onArchive)}>
                  Archive
                </button>
              )}
              <button
                type="button"
                role="menuitem"
                className="vc-danger-text"
                onClick={choose(onDelete)}
              >
                Delete
              </button>
            </div>
          )}
        </div>
      </footer>
    </article>
  );
}
