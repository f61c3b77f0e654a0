// The project's top bar: the way back, the title, the mode tabs and the actions.
// Narrow windows (below 768 px) get the tabs on a row of their own and the
// actions in a menu; the switch is made by the style rules alone.
import { useState } from 'react';
import { ChevronLeftIcon, ExportIcon, GearIcon, HelpIcon, MoreVerticalIcon } from '../assets/icons';
import { AppImage } from './AppImage';
import { useMode } from './ModeContext';
import { modeLabels, modes } from './modes';
import { SettingsButton } from './SettingsButton';
import { useAppRouter } from './useAppRouter';

export const helpUrl = 'https://vesprel.app/help';

export interface ProjectTopBarProps {
  onOpenSettings: () => void;
  onOpenExport: () => void;
  /** Manuscript import is not offered in this version; the menu shows it unavailable. */
  onOpenImport?: () => void;
}

function ModeTabs() {
  const { activeMode, chooseMode } = useMode();
  return (
    <div className="top-bar__tabs" role="tablist" aria-label="Mode">
      {modes.map((mode) => (
        <button
          key={mode}
          type="button"
          role="tab"
          className="top-bar__tab"
          aria-selected={mode === activeMode}
          onClick={() => chooseMode(mode)}
        >
          {modeLabels[mode]}
        </button>
      ))}
    </div>
  );
}

export function ProjectTopBar({ onOpenSettings, onOpenExport }: ProjectTopBarProps) {
  const { projectTitle } = useMode();
  const router = useAppRouter();
  const [menuOpen, setMenuOpen] = useState(false);

  const choose = (action: () => void) => () => {
    setMenuOpen(false);
    action();
  };

  return (
    <header className="top-bar">
      <div className="top-bar__row">
        <AppImage src="/icons/vesprel-icon-light.svg" alt="" width={24} height={24} />
        <button
          type="button"
          className="top-bar__back"
          aria-label="Dashboard"
          onClick={() => router.push('/dashboard')}
        >
          <ChevronLeftIcon size={16} />
          <span className="top-bar__back-label">Dashboard</span>
        </button>
        <span className="top-bar__separator">|</span>
        <h1 className="top-bar__title" title={projectTitle}>
          {projectTitle}
        </h1>
        <ModeTabs />
        <span className="top-bar__spacer" />
        <div className="top-bar__actions">
          <button
            type="button"
            className="icon-button"
            title="Export book"
            aria-label="Export book"
            onClick={onOpenExport}
          >
            <ExportIcon size={16} />
          </button>
          <button
            type="button"
            className="icon-button"
            title="Settings"
            aria-label="Open settings"
            onClick={onOpenSettings}
          >
            <GearIcon size={16} />
          </button>
          <a
            className="icon-button"
            href={helpUrl}
            target="_blank"
            rel="noopener noreferrer"
            title="Help & Support"
            aria-label="Help & Support"
          >
            <HelpIcon size={16} />
          </a>
          <span className="top-bar__separator">|</span>
        </div>
        <span className="top-bar__more-anchor">
          <button
            type="button"
            className="icon-button top-bar__more"
            aria-label="More"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((open) => !open)}
          >
            <MoreVerticalIcon size={16} />
          </button>
          {menuOpen && (
            <>
              <div className="top-bar__menu-layer" onClick={() => setMenuOpen(false)} />
              <div className="top-bar__menu" role="menu">
                <button
                  type="button"
                  role="menuitem"
                  className="top-bar__menu-item"
                  disabled
                  title="Manuscript import is not available in this version."
                >
                  Import Manuscript
                </button>
                <button
                  type="button"
                  role="menuitem"
                  className="top-bar__menu-item"
                  onClick={choose(onOpenExport)}
                >
                  Export Book
                </button>
                <button
                  type="button"
                  role="menuitem"
                  className="top-bar__menu-item"
                  onClick={choose(onOpenSettings)}
                >
                  Settings
                </button>
                <a
                  role="menuitem"
                  className="top-bar__menu-item"
                  href={helpUrl}
                  target="_blank"
                  rel="noopener noreferrer"
                  onClick={() => setMenuOpen(false)}
                >
                  Help &amp; Support
                </a>
              </div>
            </>
          )}
        </span>
        <SettingsButton />
      </div>
      <div className="top-bar__tabs-row">
        <ModeTabs />
      </div>
    </header>
  );
}
