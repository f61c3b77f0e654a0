// The project context: what the project page shares with its top bar, its three
// mode panels and their dialogs. Read it with useMode.
import { createContext, useContext, type Dispatch, type SetStateAction } from 'react';
import type { Mode } from './modes';
import type { CanvasData } from './records';

export interface ModeContextValue {
  activeMode: Mode;
  /** Rewrites the `mode` query value (history replaced); the text is not checked. */
  setActiveMode: (mode: string) => void;
  projectId: string;
  projectTitle: string;
  canvasData: CanvasData;
  /** Replaces the project's records for every mode (a function receives the latest). */
  setCanvasData: Dispatch<SetStateAction<CanvasData>>;
  /** The scene Write mode is to open next; Write clears it once opened. */
  pendingSceneId: string | null;
  setPendingSceneId: (sceneId: string | null) => void;
}

export const ModeContext = createContext<ModeContextValue | null>(null);

export function useMode(): ModeContextValue {
  const value = useContext(ModeContext);
  if (!value) throw new Error('useMode must be used within ModeContext.Provider');
  return value;
}
