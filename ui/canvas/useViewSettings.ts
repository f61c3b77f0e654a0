// The board's view settings, kept per project: snapping to the grid and the
// display scale of the cards.
import { useState } from 'react';
import {
  loadDisplaySettings,
  loadSnap,
  saveDisplaySettings,
  saveSnap,
  type DisplaySettings,
} from './canvasContexts';

export function useViewSettings(projectId: string) {
  const [snap, setSnap] = useState(() => loadSnap(projectId));
  const [display, setDisplay] = useState<DisplaySettings>(() => loadDisplaySettings(projectId));

  const setSnapFlag = (on: boolean) => {
    setSnap(on);
    saveSnap(projectId, on);
  };
  const setDisplaySettings = (settings: DisplaySettings) => {
    setDisplay(settings);
    saveDisplaySettings(projectId, settings);
  };

  return { snap, setSnapFlag, display, setDisplaySettings };
}
