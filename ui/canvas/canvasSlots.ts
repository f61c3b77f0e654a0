// What the surface shares with the controller: the live nodes, the pending
// position-save timer, the screen-to-board conversion and the zoom control.
import type { CanvasNode } from './canvasModel';

export interface ZoomControl {
  zoomIn: () => void;
  zoomOut: () => void;
  fitView: () => void;
}

export interface CanvasSlots {
  liveNodes: CanvasNode[];
  saveTimer: ReturnType<typeof setTimeout> | null;
  screenToFlow: ((point: { x: number; y: number }) => { x: number; y: number }) | null;
  zoom: ZoomControl | null;
  /** The board element, for its visible centre. */
  board: HTMLElement | null;
}

export function createSlots(): CanvasSlots {
  return { liveNodes: [], saveTimer: null, screenToFlow: null, zoom: null, board: null };
}

export function cancelPendingSave(slots: CanvasSlots): void {
  if (slots.saveTimer) clearTimeout(slots.saveTimer);
  slots.saveTimer = null;
}
