// The quick edit dialog of the node context menu: a scene's (or the perspective it
// shows) title, status, mood, time of day and point of view, or a chapter's or book's title.
import { useState } from 'react';
import { updateBook, updateChapter, updatePerspective, updateScene } from '../shell/commands';
import { useDialogKeys } from '../shell/dialogKeys';
import type { CanvasData } from '../shell/records';
import './contextMenu.css';

export interface InlineFieldEditorProps {
  nodeId: string;
  data: CanvasData;
  projectId: string;
  activePerspectiveId: string | null;
  onClose: () => void;
  onSaved: () => void;
}

const STATUSES: [string, string][] = [
  ['draft', 'Draft'],
  ['outline', 'Outline'],
  ['revision', 'Revision'],
  ['final', 'Final'],
];

const orNull = (text: string) => {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
};

/** Raised by the dialog itself: its message is shown as it stands. */
class DialogError extends Error {}

export function InlineFieldEditor(props: InlineFieldEditorProps) {
  const { nodeId, data } = props;
  const colon = nodeId.indexOf(':');
  const kind = nodeId.slice(0, colon);
  const id = nodeId.slice(colon + 1);
  const scene = kind === 'scene' ? data.scenes.find((s) => s.id === id) : undefined;
  const perspective = scene
    ? (data.perspectives ?? []).find(
        (p) => p.id === props.activePerspectiveId && p.scene_id === scene.id,
      )
    : undefined;
  const chapter = kind === 'chapter' ? data.chapters.find((c) => c.id === id) : undefined;
  const book = kind === 'book' ? data.books.find((b) => b.id === id) : undefined;
  if (!scene && !chapter && !book) return null;
  return (
    <EditorForm {...props} kind={kind} id={id} entity={{ scene, perspective, chapter, book }} />
  );
}

function EditorForm({
  kind,
  id,
  entity,
  data,
  projectId,
  onClose,
  onSaved,
}: InlineFieldEditorProps & {
  kind: string;
  id: string;
  entity: {
    scene?: CanvasData['scenes'][number];
    perspective?: NonNullable<CanvasData['perspectives']>[number];
    chapter?: CanvasData['chapters'][number];
    book?: CanvasData['books'][number];
  };
}) {
  const { scene, perspective, chapter, book } = entity;
  const source = perspective ?? scene;
  const [title, setTitle] = useState(
    (perspective?.title || scene?.title) ?? chapter?.title ?? book?.title ?? '',
  );
  const [status, setStatus] = useState(source?.status || 'draft');
  const [mood, setMood] = useState(source?.mood ?? '');
  const [timeOfDay, setTimeOfDay] = useState(source?.time_of_day ?? '');
  const [pov, setPov] = useState(source?.pov_character_id ?? '');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const keysStayHere = useDialogKeys();

  const heading = perspective
    ? 'Edit Perspective'
    : kind === 'scene'
      ? 'Edit Scene'
      : kind === 'chapter'
        ? 'Edit Chapter'
        : 'Edit Book';

  const save = async () => {
    setError(null);
    setSaving(true);
    try {
      const fields = {
        title: title.trim(),
        status,
        mood: orNull(mood),
        time_of_day: orNull(timeOfDay),
        pov_character_id: pov || null,
      };
      if (perspective && scene) {
        await updatePerspective(projectId, scene.id, perspective.id, fields);
      } else if (scene) {
        const bookId =
          scene.book_id || data.chapters.find((c) => c.id === scene.chapter_id)?.book_id;
        if (!bookId) throw new DialogError('Could not find book for scene');
        await updateScene(projectId, bookId, scene.chapter_id, id, fields);
      } else if (chapter) {
        await updateChapter(projectId, chapter.book_id, id, { title: title.trim() });
      } else if (book) {
        await updateBook(projectId, id, { title: title.trim() });
      }
      setSaving(false);
      onSaved();
    } catch (e) {
      setSaving(false);
      setError(e instanceof DialogError ? e.message : 'Failed to save');
    }
  };

  return (
    // The board behind the dialog sees none of its keys (there Backspace would
    // delete the selected card, and with it the scene being edited), also after a
    // click on the heading or a Tab past the last button.
    <div className="vc-modal-backdrop" {...keysStayHere} onClick={onClose}>
      <div
        className="vc-modal"
        role="dialog"
        aria-modal="true"
        aria-label={heading}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="vc-modal-header">
          <h2>{heading}</h2>
          {perspective && (
            <span className="vc-modal-badge">{perspective.book_title || 'Perspective'}</span>
          )}
          <button type="button" className="vc-modal-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </div>
        <label className="vc-field">
          Title
          <input autoFocus required value={title} onChange={(e) => setTitle(e.target.value)} />
        </label>
        {scene && (
          <>
            <label className="vc-field">
              Status
              <select value={status} onChange={(e) => setStatus(e.target.value)}>
                {STATUSES.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </label>
            <div className="vc-field-row">
              <label className="vc-field">
                Mood
                <input
                  placeholder="e.g. tense, calm"
                  value={mood}
                  onChange={(e) => setMood(e.target.value)}
                />
              </label>
              <label className="vc-field">
                Time of Day
                <input
                  placeholder="e.g. dawn, night"
                  value={timeOfDay}
                  onChange={(e) => setTimeOfDay(e.target.value)}
                />
              </label>
            </div>
            <label className="vc-field">
              POV Character
              <select value={pov} onChange={(e) => setPov(e.target.value)}>
                <option value="">None</option>
                {data.characters.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name}
                  </option>
                ))}
              </select>
            </label>
          </>
        )}
        {error && <div className="vc-modal-error">{error}</div>}
        <div className="vc-modal-actions">
          <button type="button" className="vc-button" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="vc-button vc-button-primary"
            disabled={saving || title.trim() === ''}
            onClick={() => void save()}
          >
            {saving ? 'Saving...' : 'Save'}
          </button>
        </div>
      </div>
    </div>
  );
}
