// The dialog that creates a project: title, logline, genres and target.
import { useRef, useState, type FormEvent } from 'react';
import { invoke } from '../shell/bridge';
import { useDialogKeys } from '../shell/dialogKeys';
import { GENRES, projectExtras, type ProjectSummary } from './projectView';
import { LabelledField } from '../shell/LabelledField';

export interface CreateProjectDialogProps {
  onClose: () => void;
  onCreated: (id: string) => void;
}

export function CreateProjectDialog({ onClose, onCreated }: CreateProjectDialogProps) {
  const [title, setTitle] = useState('');
  const [genres, setGenres] = useState<string[]>([]);
  const [logline, setLogline] = useState('');
  const [target, setTarget] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState('');
  // Set once the project exists, so a retry after a failed second step does
  // not create it again.
  const createdId = useRef<string | null>(null);
  // Tab past the last button went to the page behind, where the Space or Enter
  // typed next pressed its Settings button and the dialog went with what was typed.
  const keysStayHere = useDialogKeys();

  const toggleGenre = (genre: string) =>
    setGenres((selected) =>
      selected.includes(genre) ? selected.filter((g) => g !== genre) : [...selected, genre],
    );

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const trimmed = title.trim();
    if (trimmed === '' || submitting) return;
    setSubmitting(true);
    setError('');
    try {
      if (createdId.current === null) {
        const project = await invoke<ProjectSummary>('create_project', { title: trimmed, genres });
        createdId.current = project.id;
      }
      // create_project takes only title and genres; the rest of what was typed
      // is stored right after so none of it is lost.
      const extras = projectExtras(logline, target);
      if (extras) await invoke('update_project', { id: createdId.current, ...extras });
      onCreated(createdId.current);
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : 'Failed to create project');
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <div className="vc-backdrop" {...keysStayHere}>
      <div className="vc-dialog" role="dialog" aria-modal="true" aria-label="Create New Project">
        <header className="vc-dialog-header">
          <h2>Create New Project</h2>
          <button type="button" className="vc-icon-button" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        <form className="vc-dialog-form" onSubmit={submit}>
          {error !== '' && (
            <div className="vc-error-box" role="alert">
              {error}
            </div>
          )}
          <LabelledField
            id="vc-project-title"
            label={
              <>
                Book Title <span className="vc-required">*</span>
              </>
            }
            required
            autoFocus
            placeholder="e.g., The Midnight Garden"
            value={title}
            onChange={setTitle}
            look="form"
          />
          <LabelledField
            id="vc-project-logline"
            label="Logline"
            rows={2}
            placeholder="A one or two sentence summary of your story..."
            value={logline}
            onChange={setLogline}
            look="form"
          />
          <span className="vc-label" id="vc-project-genre-label">
            Genre
          </span>
          <div className="vc-chips" role="group" aria-labelledby="vc-project-genre-label">
            {GENRES.map((genre) => {
              const selected = genres.includes(genre);
              return (
                <button
                  key={genre}
                  type="button"
                  className={selected ? 'vc-chip vc-chip-selected' : 'vc-chip'}
                  aria-pressed={selected}
                  onClick={() => toggleGenre(genre)}
                >
                  {genre}
                </button>
              );
            })}
          </div>
          <LabelledField
            id="vc-project-target"
            label="Target Word Count"
            type="number"
            min={1}
            placeholder="e.g., 80000"
            value={target}
            onChange={setTarget}
            look="form"
          />
          <div className="vc-dialog-buttons">
            <button type="button" className="vc-button" onClick={onClose}>
              Cancel
            </button>
            <button
              type="submit"
              className="vc-button vc-button-primary"
              disabled={submitting || title.trim() === ''}
            >
              {submitting ? 'Creating...' : 'Create Project'}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
