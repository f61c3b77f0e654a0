// The "Cloud Backup" card: the page's one message and the password to back up under.
import { longEnough } from './backupView';

export interface PageMessage {
  kind: 'success' | 'error';
  text: string;
}

export interface CloudBackupCardProps {
  password: string;
  onPasswordChange(password: string): void;
  creating: boolean;
  message: PageMessage | null;
  onCreate(): void;
}

export function CloudBackupCard({
  password,
  onPasswordChange,
  creating,
  message,
  onCreate,
}: CloudBackupCardProps) {
  return (
    <section className="vc-settings__card" aria-labelledby="vc-cloud-backup">
      <h2 id="vc-cloud-backup" className="vc-settings__card-title">
        Cloud Backup
      </h2>
      <p className="vc-settings__card-text">
        Encrypt and upload your entire writing database to the cloud.
      </p>
      {message && (
        <div
          className={`vc-settings__message vc-settings__message--${message.kind}`}
          role={message.kind === 'error' ? 'alert' : 'status'}
        >
          {message.text}
        </div>
      )}
      <div className="vc-settings__row">
        <input
          type="password"
          className="vc-settings__input"
          placeholder="Encryption password (min 6 chars)"
          aria-label="Encryption password"
          autoComplete="new-password"
          value={password}
          onChange={(e) => onPasswordChange(e.target.value)}
        />
        <button
          type="button"
          className="vc-settings__button vc-settings__button--primary"
          disabled={creating || !longEnough(password)}
          onClick={onCreate}
        >
          {creating ? 'Backing up...' : 'Create Backup'}
        </button>
      </div>
    </section>
  );
}
