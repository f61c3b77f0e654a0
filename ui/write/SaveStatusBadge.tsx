import type { SaveStatus } from './autosave';

const faces: Record<SaveStatus, string> = {
  saved: 'Saved',
  saving: 'Saving…',
  unsaved: 'Unsaved',
  error: 'Save error',
};

export function SaveStatusBadge({ status }: { status: SaveStatus }) {
  return (
    <span className={`save-badge save-badge--${status}`} role="status" data-status={status}>
      {status === 'saved' && (
        <svg width="10" height="10" viewBox="0 0 24 24" aria-hidden="true">
          <path d="M5 12l5 5L20 7" fill="none" stroke="currentColor" strokeWidth="3" />
        </svg>
      )}
      {status === 'saving' && <span className="save-badge__ring" aria-hidden="true" />}
      {(status === 'unsaved' || status === 'error') && (
        <span className="save-badge__dot" aria-hidden="true" />
      )}
      {faces[status]}
    </span>
  );
}
