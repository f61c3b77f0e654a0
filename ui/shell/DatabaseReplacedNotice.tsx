// The page-wide notice of a page whose database was replaced by a restore: its
// commands are refused from then on, so it asks to be reloaded onto the restored data.
import { STALE_DATABASE, useDatabaseReplaced } from './databaseGeneration';

export function DatabaseReplacedNotice() {
  const replaced = useDatabaseReplaced();
  if (!replaced) return null;
  return (
    <div className="database-replaced" role="alert">
      <span>{STALE_DATABASE}</span>
      <button type="button" onClick={() => window.location.reload()}>
        Reload
      </button>
    </div>
  );
}
