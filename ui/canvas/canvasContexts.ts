// The small channels between the controller, the surface and the nodes: the
// controller's node actions, the surface's connect-drag starters and board
// functions, and the display scale with its stored setting.
import { createContext, useContext, type MouseEvent, type TouchEvent } from 'react';
import type { ReactFlowInstance } from '@xyflow/react';
import type { CanvasEdge, CanvasNode } from './canvasModel';
import type { Direction } from './geometry';

export interface CanvasNodeActions {
  onTitleEdit: (sceneId: string, title: string) => void;
  onSummaryEdit: (sceneId: string, value: string) => void;
  onDuplicateScene: (
    sceneId: string,
    direction: Direction,
    size?: { width: number; height: number },
  ) => Promise<void>;
  onConnectScenes: (sceneId: string, neighborId: string, direction: Direction) => Promise<void>;
  onCyclePerspective: (sceneId: string) => void;
  onToggleCharacter: (sceneId: string, characterId: string, assign: boolean) => void;
  onTogglePlace: (sceneId: string, placeId: string, assign: boolean) => void;
  onMoodEdit: (sceneId: string, value: string) => void;
  onTimeOfDayEdit: (sceneId: string, value: string) => void;
  onStatusEdit: (sceneId: string, value: string) => void;
  onChapterReassign: (sceneId: string, chapterId: string) => void;
  onOpenInEditor: (sceneId: string) => void;
  onUpdateNote: (noteId: string, fields: Record<string, unknown>) => void;
  onUpdateFrame: (frameId: string, fields: Record<string, unknown>) => void;
  onUndoCapture: () => void;
}

const nothing = () => {};
const resolved = () => Promise.resolve();

export const defaultNodeActions: CanvasNodeActions = {
  onTitleEdit: nothing,
  onSummaryEdit: nothing,
  onDuplicateScene: resolved,
  onConnectScenes: resolved,
  onCyclePerspective: nothing,
  onToggleCharacter: nothing,
  onTogglePlace: nothing,
  onMoodEdit: nothing,
  onTimeOfDayEdit: nothing,
  onStatusEdit: nothing,
  onChapterReassign: nothing,
  onOpenInEditor: nothing,
  onUpdateNote: nothing,
  onUpdateFrame: nothing,
  onUndoCapture: nothing,
};

export const CanvasNodeActionsContext = createContext<CanvasNodeActions>(defaultNodeActions);

export function useCanvasNodeActions(): CanvasNodeActions {
  return useContext(CanvasNodeActionsContext);
}

export interface ConnectDrag {
  onStartButtonDrag: (nodeId: string, direction: Direction, event: MouseEvent) => void;
  onStartButtonTouchDrag: (nodeId: string, direction: Direction, event: TouchEvent) => void;
}

export const ConnectDragContext = createContext<ConnectDrag>({
  onStartButtonDrag: nothing,
  onStartButtonTouchDrag: nothing,
});

export function useConnectDrag(): ConnectDrag {
  return useContext(ConnectDragContext);
}

/** The board's own functions (node lookups, deleting), handed down by the surface. */
export type Board = Pick<
  ReactFlowInstance<CanvasNode, CanvasEdge>,
  'getNode' | 'getNodes' | 'deleteElements'
>;

// Given once by the surface: each card and link asking the platform for these
// would hold a store subscription and a large hook of its own.
export const BoardContext = createContext<Board | null>(null);

export function useBoard(): Board {
  const board = useContext(BoardContext);
  if (!board) throw new Error('useBoard needs the canvas surface');
  return board;
}

export interface DisplaySettings {
  fontScale: number;
  edgeScale: number;
}

export const DEFAULT_DISPLAY: DisplaySettings = { fontScale: 1, edgeScale: 1 };

export const DisplayScaleContext = createContext<DisplaySettings>(DEFAULT_DISPLAY);

export function useDisplayScale(): DisplaySettings {
  return useContext(DisplayScaleContext);
}

const DISPLAY_PREFIX = 'vesprel:display:';

export function loadDisplaySettings(projectId: string): DisplaySettings {
  try {
    const text = localStorage.getItem(DISPLAY_PREFIX + projectId);
    if (text === null) return { ...DEFAULT_DISPLAY };
    const value = JSON.parse(text) as Partial<Record<keyof DisplaySettings, unknown>> | null;
    if (!value || typeof value !== 'object') return { ...DEFAULT_DISPLAY };
    return {
      fontScale: typeof value.fontScale === 'number' ? value.fontScale : 1,
      edgeScale: typeof value.edgeScale === 'number' ? value.edgeScale : 1,
    };
  } catch {
    return { ...DEFAULT_DISPLAY };
  }
}

export function saveDisplaySettings(projectId: string, settings: DisplaySettings): void {
  try {
    localStorage.setItem(DISPLAY_PREFIX + projectId, JSON.stringify(settings));
  } catch {
    // The setting only lasts for this visit then.
  }
}

const SNAP_PREFIX = 'vesprel:snap:';

export function loadSnap(projectId: string): boolean {
  try {
    return localStorage.getItem(SNAP_PREFIX + projectId) === 'true';
  } catch {
    return false;
  }
}

export function saveSnap(projectId: string, on: boolean): void {
  try {
    localStorage.setItem(SNAP_PREFIX + projectId, on ? 'true' : 'false');
  } catch {
    // As above.
  }
}
