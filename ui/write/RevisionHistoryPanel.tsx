// The revision timeline of the scene being written: newest first, each entry
// with its name or kind, word change, age and size; a named snapshot form on
// top. Picking an entry reads it whole and hands it to the host, which restores
// it; this component never writes a revision itself.
import { useEffect, useState, type KeyboardEvent } from 'react';
import { getRevision, listRevisions } from '../shell/commands';
import type { SceneRevision, SceneRevisionSummary } from '../shell/records';
import {
  formatRevisionAge,
  formatWordChange,
  revisionColor,
  revisionTitle,
  revisionWordChanges,
  revisionWords,
} from './revisionModel';
import './panels.css';

export interface RevisionHistoryPanelProps {
  projectId: string;
  sceneId: string;
  perspectiveId: string | null;
  open: boolean;
  refreshKey?: number;
  onPreview: (revision: SceneRevision) => void;
  /**
   * Called the moment a revision is clicked, before it is read: answers what
   * takes the revision in place of `onPreview` (null when it could not be read).
   */
  onPickStart?: () => (revision: SceneRevision | null) => void;
  onCreateSnapshot: (label?: string) => void;
  /** The snapshot form closed, saved or not: the keys typed next are the host's. */
  onFormClosed?: () => void;
}

function BookmarkIcon() {
  return (
    <svg
      width={14}
      height={14}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d="M19 21l-7-5-7 5V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2z" />
    </svg>
  );
}

export function RevisionHistoryPanel({
  projectId,
  sceneId,
  perspectiveId,
  open,
  refreshKey = 0,
  onPreview,
  onPickStart,
  onCreateSnapshot,
  onFormClosed,
}: RevisionHistoryPanelProps) {
  const [revisions, setRevisions] = useState<SceneRevisionSummary[]>([]);
  // Which load has answered, and how: the list is loading while the newest
  // load has not; a load's error lasts until the next load.
  const [settled, setSettled] = useState<{ key: string; error: string | null } | null>(null);
  const [pickError, setPickError] = useState<{ key: string; text: string } | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [label, setLabel] = useState('');
  const [readingId, setReadingId] = useState<string | null>(null);
  // Each opening of the section counts as a new load.
  const [openings, setOpenings] = useState(open ? 1 : 0);
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setOpenings((n) => n + 1);
  }
  const loadKey = JSON.stringify([openings, refreshKey, projectId, sceneId, perspectiveId]);

  useEffect(() => {
    if (!open) return;
    // A late answer for a scene the author has left must not fill the list.
    let current = true;
    listRevisions(projectId, sceneId, perspectiveId ?? null).then(
      (list) => {
        if (!current) return;
        setRevisions(list);
        setSettled({ key: loadKey, error: null });
      },
      () => {
        if (current) setSettled({ key: loadKey, error: 'Failed to load revisions' });
      },
    );
    return () => {
      current = false;
    };
  }, [open, loadKey, projectId, sceneId, perspectiveId]);

  const loading = settled?.key !== loadKey;
  const error =
    (settled?.key === loadKey ? settled.error : null) ??
    (pickError?.key === loadKey ? pickError.text : null);

  if (!open) return null;

  const pick = async (entry: SceneRevisionSummary) => {
    setReadingId(entry.id);
    const take = onPickStart?.() ?? ((revision) => revision && onPreview(revision));
    let revision: SceneRevision | null = null;
    try {
      revision = await getRevision(projectId, sceneId, entry.id);
    } catch {
      setPickError({ key: loadKey, text: 'Failed to load revision' });
    } finally {
      setReadingId(null);
    }
    take(revision);
  };

  // The form's field goes with it, and the focus to nowhere: the words typed next
  // were lost.
  const closeForm = () => {
    setFormOpen(false);
    onFormClosed?.();
  };

  const save = () => {
    const trimmed = label.trim();
    onCreateSnapshot(trimmed === '' ? undefined : trimmed);
    setLabel('');
    closeForm();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      save();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closeForm();
    }
  };

  const changes = revisionWordChanges(revisions);

  return (
    <div className="rhp">
      {formOpen ? (
        <div className="rhp-form">
          <input
            className="rhp-input"
            type="text"
            placeholder="Snapshot name (optional)"
            value={label}
            autoFocus
            onChange={(e) => setLabel(e.target.value)}
            onKeyDown={onKeyDown}
          />
          <div className="rhp-form-buttons">
            <button type="button" className="rhp-save" onClick={save}>
              Save
            </button>
            <button type="button" className="rhp-cancel" onClick={closeForm}>
              Cancel
            </button>
          </div>
        </div>
      ) : (
        <button type="button" className="rhp-snapshot" onClick={() => setFormOpen(true)}>
          <BookmarkIcon />
          Save Snapshot
        </button>
      )}

      {loading && <p className="rhp-muted">Loading...</p>}
      {error && (
        <p className="rhp-error" role="alert">
          {error}
        </p>
      )}
      {!loading && !error && revisions.length === 0 && (
        <p className="rhp-muted">
          No revisions yet. Revisions are created automatically every 10 minutes while you write.
        </p>
      )}
      {!loading && revisions.length > 0 && (
        <ol className="rhp-timeline">
          {revisions.map((entry, i) => {
            const change = changes[i];
            const reading = readingId === entry.id;
            return (
              <li key={entry.id} className="rhp-item">
                <span
                  className="rhp-dot"
                  data-testid="revision-dot"
                  style={{ background: revisionColor(entry.revision_type) }}
                />
                <button
                  type="button"
                  className="rhp-entry"
                  disabled={reading}
                  onClick={() => void pick(entry)}
                >
                  <span className="rhp-line">
                    <span className="rhp-title">{revisionTitle(entry)}</span>
                    {change !== null && (
                      <span className={change > 0 ? 'rhp-gain' : 'rhp-loss'}>
                        {formatWordChange(change)}
                      </span>
                    )}
                  </span>
                  <span className="rhp-meta">
                    {reading
                      ? 'Loading...'
                      : [
                          formatRevisionAge(entry.created_at),
                          `${revisionWords(entry).toLocaleString()} words`,
                        ]
                          .filter(Boolean)
                          .join(' · ')}
                  </span>
                </button>
              </li>
            );
          })}
        </ol>
      )}
    </div>
  );
}
