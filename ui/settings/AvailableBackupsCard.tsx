// The "Available Backups" card: the service's list, one restore password for
// whichever backup is restored, and a Restore and a Delete per row.
import type { BackupEntry } from '../shell/records';
import { BackupList } from './BackupList';
import { backupsHeading } from './backupView';

export interface AvailableBackupsCardProps {
  backups: BackupEntry[];
  loading: boolean;
  password: string;
  onPasswordChange(password: string): void;
  restoring: string | null;
  /** Stable across renders (see BackupList). */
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
          <BackupList
            backups={backups}
            restoreDisabled={restoring !== null || password === ''}
            restoring={restoring}
            onRestore={onRestore}
            onDelete={onDelete}
          />
        </>
      )}
    </section>
  );
}
