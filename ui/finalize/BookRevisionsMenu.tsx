// The revisions menu of the Finalize workspace: save the book's layout under a
// name, restore one, delete one.
import { useEffect, useRef, useState } from 'react';
import type { BookRevisionSummary } from '../shell/records';
import { readStoredDate } from '../shell/storedDate';

export interface BookRevisionsMenuProps {
  revisions: BookRevisionSummary[];
  isMobile: boolean;
  restoringId: string | null;
  /** Resolves true when the revision was saved. */
  onSave: (name: string) => Promise<boolean>;
  /** Resolves true when the menu may close. */
  onRestore: (id: string) => Promise<boolean>;
  onDelete: (id: string) => void;
}

const timeFormat = new Intl.DateTimeFormat('en-US', {
  month: 'short',
  day: 'numeric',
  year: 'numeric',
  hour: 'numeric',
  minute: '2-digit',
});

export function revisionTime(revision: BookRevisionSummary & { createdAt?: string }): string {
  const text = revision.created_at || revision.createdAt || '';
  const date = readStoredDate(text);
  return date ? timeFormat.format(date) : '';
}

export function BookRevisionsMenu({
  revisions,
  isMobile,
  restoringId,
  onSave,
  onRestore,
  onDelete,
}: BookRevisionsMenuProps) {
  const [open, setOpen] = useState(false);
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) {
        setOpen(false);
        setNaming(false);
      }
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  const save = async () => {
    const trimmed = name.trim();
    if (!trimmed || saving) return;
    setSaving(true);
    const saved = await onSave(trimmed);
    setSaving(false);
    if (saved) {
      setName('');
      setNaming(false);
    }
  };

  const count = revisions.length;
  const buttonText = isMobile
    ? count
      ? String(count)
      : ''
    : count
      ? `Revisions (${count})`
      : 'Revisions';

  return (
    <div className="revisions-menu" ref={root}>
      <button
        type="button"
        className="finalize-bar__button"
        aria-expanded={open}
        aria-label={isMobile ? 'Revisions' : undefined}
        onClick={() => setOpen((o) => !o)}
      >
        🕘 {buttonText}
      </button>
      {open && (
        <div className="revisions-menu__panel" role="menu">
          {naming ? (
            <div className="revisions-menu__form">
              <input
                autoFocus
                placeholder="e.g. Final Draft v2"
                aria-label="Revision name"
                value={name}
                onChange={(e) => setName(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') void save();
                }}
              />
              <button type="button" disabled={!name.trim() || saving} onClick={() => void save()}>
                {saving ? '...' : 'Save'}
              </button>
              <button
                type="button"
                aria-label="Cancel"
                onClick={() => {
                  setNaming(false);
                  setName('');
                }}
              >
                ✕
              </button>
            </div>
          ) : (
            <button type="button" className="revisions-menu__save" onClick={() => setNaming(true)}>
              Save Current as Revision
            </button>
          )}
          <div className="revisions-menu__list">
            {count === 0 ? (
              <div className="revisions-menu__empty">
                <p>No saved revisions</p>
                <p>Save a revision to snapshot your current layout settings</p>
              </div>
            ) : (
              revisions.map((r) => (
                <div
                  key={r.id}
                  className={
                    isMobile
                      ? 'revisions-menu__row'
                      : 'revisions-menu__row revisions-menu__row--hover'
                  }
                  data-testid="book-revision"
                >
                  <div className="revisions-menu__text">
                    <span className="revisions-menu__name">{r.name}</span>
                    <span className="revisions-menu__time">{revisionTime(r)}</span>
                  </div>
                  <div className="revisions-menu__actions">
                    <button
                      type="button"
                      disabled={restoringId === r.id}
                      onClick={() => {
                        void onRestore(r.id).then((close) => close && setOpen(false));
                      }}
                    >
                      {restoringId === r.id ? '...' : 'Restore'}
                    </button>
                    <button type="button" title="Delete revision" onClick={() => onDelete(r.id)}>
                      🗑
                    </button>
                  </div>
                </div>
              ))
            )}
          </div>
        </div>
      )}
    </div>
  );
}
