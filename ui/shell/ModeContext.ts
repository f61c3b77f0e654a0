// The project context: what the project page shares with its top bar, its three
// mode panels and their dialogs. Read it with useMode.
import { createContext, useContext, useState, type Dispatch, type SetStateAction } from 'react';
import type { EditStart } from '../canvas/useEditStart';
import type { Mode } from './modes';
import type { OpeningScene } from '../write/sceneRead';
import type { CanvasData } from './records';

export interface ModeContextValue {
  activeMode: Mode;
  /**
   * Grows by one each time another mode is shown, once the saves the mode left
   * still had waiting are sent: what a mode shows may have been changed in the
   * one shown before it.
   */
  shownCount: number;
  /** Rewrites the `mode` query value (history replaced); the text is not checked. */
  setActiveMode: (mode: string) => void;
  /** A mode tab pressed: shows its mode, holding the keys typed until it is there. */
  chooseMode: (mode: Mode) => void;
  /**
   * While Write is shown, the keys typed since its tab was pressed, while they
   * are held: its open scene takes them into its text. Any other mode's are
   * dropped, and never given here.
   */
  tabKeys: EditStart | null;
  projectId: string;
  projectTitle: string;
  canvasData: CanvasData;
  /** Replaces the project's records for every mode (a function receives the latest). */
  setCanvasData: Dispatch<SetStateAction<CanvasData>>;
  /** The scene Write mode is to open next; Write clears it once opened. */
  pendingSceneId: string | null;
  setPendingSceneId: (sceneId: string | null) => void;
  /** The scene the address opened Write on, already read; Write's first screen takes it. */
  openingScene?: OpeningScene | null;
}

export const ModeContext = createContext<ModeContextValue | null>(null);

/**
 * The `shownCount` of the last time `mode` was shown. A loader that depends on it
 * reads the store again each time its mode is shown after another, and not while
 * the mode stays hidden.
 */
export function useModeShown(mode: Mode): number {
  const { activeMode, shownCount } = useMode();
  const [shownAt, setShownAt] = useState(shownCount);
  if (activeMode === mode && shownAt !== shownCount) setShownAt(shownCount);
  return shownAt;
}

export function useMode(): ModeContextValue {
  const value = useContext(ModeContext);
  if (!value) throw new Error('useMode must be used within ModeContext.Provider');
  return value;
}
