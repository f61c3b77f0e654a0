// The "Available Backups" card: the service's list, one restore password for
// whichever backup is restored, and a Restore and a Delete per row.
import type { BackupEntry } from '../shell/records';
import { backupDate, backupSize, backupsHeading } from './backupView';

export interface AvailableBackupsCardProps {
  backups: BackupEntry[];
  loading: boolean;
  password: string;
  onPasswordChange(password: string): void;
  restoring: string | null;
  onRestore(entry: BackupEntry): void;
  onDelete(entry: BackupEntry): void;
}

export function AvailableBackupsCard({
  backups,
  loading,
  password,
  onPasswordChange,
  restoring,
  onRestore,
  onDelete,
}: AvailableBackupsCardProps) {
  return (
    <section className="vc-settings__card" aria-labelledby="vc-available-backups">
      <h2 id="vc-available-backups" className="vc-settings__card-title">
        {backupsHeading(backups.length)}
      </h2>
      {loading ? (
        <p className="vc-settings__card-text">Loading...</p>
      ) : backups.length === 0 ? (
        <p className="vc-settings__card-text">No backups yet</p>
      ) : (
        <>
          <input
            type="password"
            className="vc-settings__input vc-settings__input--wide"
            placeholder="Enter backup password to restore"
            aria-label="Backup password"
            autoComplete="current-password"
            value={password}
            onChange={(e) => onPasswordChange(e.target.value)}
          />
          <ul className="vc-settings__list">
            {backups.map((entry, index) => (
              <li className="vc-settings__backup" key={`${entry.id}-${index}`}>
                <div className="vc-settings__backup-info">
                  <span className="vc-settings__backup-date">{backupDate(entry.created_at)}</span>
                  <span className="vc-settings__backup-size">{backupSize(entry)}</span>
                </div>
                <div className="vc-settings__backup-actions">
                  <button
                    type="button"
                    className="vc-settings__button"
                    disabled={restoring !== null || password === ''}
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
        </>
      )}
    </section>
  );
}
