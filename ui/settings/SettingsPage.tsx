// The settings page: making, listing, restoring and deleting backups of the whole
// database. Everything lives in this page's state and goes when the author leaves.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { ChevronLeftIcon } from '../assets/icons';
import { flushBeforeClose, hasSavesBeforeClose } from '../shell/beforeClose';
import { invoke } from '../shell/bridge';
import type { BackupEntry, BackupListResponse } from '../shell/records';
import { useAppRouter } from '../shell/useAppRouter';
import { AvailableBackupsCard } from './AvailableBackupsCard';
import { CloudBackupCard, type PageMessage } from './CloudBackupCard';
import { failureText, longEnough } from './backupView';
import './settings.css';

// Asks for the list; an unreachable or unconfigured service reads as an empty list.
function requestList(
  setBackups: (list: BackupEntry[]) => void,
  setLoading: (loading: boolean) => void,
) {
  invoke<BackupListResponse>('list_backups')
    .then(
      (answer) => setBackups(answer.backups),
      () => setBackups([]),
    )
    .finally(() => setLoading(false));
}

const RESTORED_TEXT = 'Database restored! Restart the app to see changes.';
// The restore's message outlives the reload that follows it (this tab only).
const RESTORED_KEY = 'vesprel:restored';

function takeRestoredMessage(): PageMessage | null {
  try {
    const text = sessionStorage.getItem(RESTORED_KEY);
    sessionStorage.removeItem(RESTORED_KEY);
    return text ? { kind: 'success', text } : null;
  } catch {
    return null;
  }
}

export function SettingsPage() {
  const router = useAppRouter();
  const [backups, setBackups] = useState<BackupEntry[]>([]);
  const [createPassword, setCreatePassword] = useState('');
  const [restorePassword, setRestorePassword] = useState('');
  const [creating, setCreating] = useState(false);
  const [restoring, setRestoring] = useState<string | null>(null);
  const [message, setMessage] = useState<PageMessage | null>(takeRestoredMessage);

  // Starts as loading: the list is asked for as soon as the page shows.
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    requestList(setBackups, setLoading);
  }, []);

  const fetchList = () => {
    setLoading(true);
    requestList(setBackups, setLoading);
  };

  const create = async () => {
    if (!longEnough(createPassword)) {
      setMessage({ kind: 'error', text: 'Password must be at least 6 characters' });
      return;
    }
    setCreating(true);
    setMessage(null);
    try {
      await invoke('create_backup', { password: createPassword });
      setMessage({ kind: 'success', text: 'Backup created successfully!' });
      setCreatePassword('');
      fetchList();
    } catch (error) {
      setMessage({ kind: 'error', text: failureText(error, 'Backup failed') });
    } finally {
      setCreating(false);
    }
  };

  const restore = async (entry: BackupEntry) => {
    if (!longEnough(restorePassword)) {
      setMessage({ kind: 'error', text: 'Enter the password you used when creating this backup' });
      return;
    }
    setRestoring(entry.id);
    setMessage(null);
    try {
      // What still waits to be saved goes into the database first, so the copy
      // the restore keeps beside it (vesprel.db.bak) holds it.
      if (hasSavesBeforeClose()) await flushBeforeClose();
      await invoke('restore_backup', { backupId: entry.id, password: restorePassword });
      setMessage({ kind: 'success', text: RESTORED_TEXT });
      setRestorePassword('');
      // Everything this page read is of the replaced file, and the native side now
      // refuses its commands: the page starts afresh on the restored data, as a
      // restart would.
      try {
        sessionStorage.setItem(RESTORED_KEY, RESTORED_TEXT);
      } catch {
        // Without storage the reloaded page shows no message; the data is restored.
      }
      window.location.reload();
    } catch (error) {
      setMessage({ kind: 'error', text: failureText(error, 'Restore failed') });
    } finally {
      setRestoring(null);
    }
  };

  const remove = useCallback(async (entry: BackupEntry) => {
    try {
      await invoke('delete_backup', { backupId: entry.id });
      setBackups((list) => list.filter((b) => b.id !== entry.id));
    } catch {
      setMessage({ kind: 'error', text: 'Failed to delete backup' });
    }
  }, []);

  // The list's handlers keep their identity while the password is typed, so the
  // list is not drawn again on every key; a Restore still reads the newest password.
  const latestRestore = useRef(restore);
  useLayoutEffect(() => {
    latestRestore.current = restore;
  });
  const onRestore = useCallback((entry: BackupEntry) => void latestRestore.current(entry), []);
  const onDelete = useCallback((entry: BackupEntry) => void remove(entry), [remove]);

  return (
    <div className="vc-settings">
      <header className="vc-settings__topbar">
        <button
          type="button"
          className="vc-settings__back"
          aria-label="Back"
          title="Back"
          onClick={() => router.push('/')}
        >
          <ChevronLeftIcon size={20} />
        </button>
        <h1 className="vc-settings__title">Settings</h1>
      </header>
      <main className="vc-settings__column">
        <CloudBackupCard
          password={createPassword}
          onPasswordChange={setCreatePassword}
          creating={creating}
          message={message}
          onCreate={() => void create()}
        />
        <AvailableBackupsCard
          backups={backups}
          loading={loading}
          password={restorePassword}
          onPasswordChange={setRestorePassword}
          restoring={restoring}
          onRestore={onRestore}
          onDelete={onDelete}
        />
      </main>
    </div>
  );
}
