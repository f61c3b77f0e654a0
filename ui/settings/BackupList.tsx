// The rows of the "Available Backups" card. Typing the restore password does not
// draw them again: the rows and their formatted dates are made once per change of
// the list, and the list draws again only when what its buttons show changes (a
// restore starts or ends, the password field turns empty or not).
import { memo, useMemo } from 'react';
import type { BackupEntry } from '../shell/records';
import { backupDate, backupSize } from './backupView';

export interface BackupListProps {
  backups: BackupEntry[];
  /** Every Restore button is disabled while a restore runs or the password is empty. */
  restoreDisabled: boolean;
  restoring: string | null;
  /** Both must keep their identity across renders, or the list draws on every key. */
  onRestore(entry: BackupEntry): void;
  onDelete(entry: BackupEntry): void;
}

export const BackupList = memo(function BackupList({
  backups,
  restoreDisabled,
  restoring,
  onRestore,
  onDelete,
}: BackupListProps) {
  const rows = useMemo(
    () =>
      backups.map((entry) => ({
        entry,
        date: backupDate(entry.created_at),
        size: backupSize(entry),
      })),
    [backups],
  );
  return (
    <ul className="vc-settings__list">
      {rows.map(({ entry, date, size }, index) => (
        <li className="vc-settings__backup" key={`${entry.id}-${index}`}>
          <div className="vc-settings__backup-info">
            <span className="vc-settings__backup-date">{date}</span>
            <span className="vc-settings__backup-size">{size}</span>
          </div>
          <div className="vc-settings__backup-actions">
            <button
              type="button"
              className="vc-settings__button"
              disabled={restoreDisabled}
              onClick={() => onRestore(entry)}
            >
              {restoring === entry.id ? 'Restoring...' : 'Restore'}
            </button>
            <button
              type="button"
              className="vc-settings__button vc-settings__button--danger"
              onClick={() => onDelete(entry)}
            >
              Delete
            </button>
          </div>
        </li>
      ))}
    </ul>
  );
});
