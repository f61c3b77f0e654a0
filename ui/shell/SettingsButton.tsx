// The gear at the right end of the project top bar.
import { GearIcon } from '../assets/icons';
import { useAppRouter } from './useAppRouter';

export function SettingsButton() {
  const router = useAppRouter();
  return (
    <button
      type="button"
      className="icon-button settings-button"
      title="Settings"
      aria-label="Settings"
      onClick={() => router.push('/settings')}
    >
      <GearIcon size={16} />
    </button>
  );
}
