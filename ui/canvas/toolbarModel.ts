// Fixed data and small rules of the canvas toolbar.

export type PanelId = 'tree' | 'characters' | 'places' | 'create' | 'templates' | 'search';

export const PANELS: { id: PanelId; title: string }[] = [
  { id: 'tree', title: 'Story Tree' },
  { id: 'characters', title: 'Characters' },
  { id: 'places', title: 'Places' },
  { id: 'create', title: 'Create' },
  { id: 'templates', title: 'Templates' },
  { id: 'search', title: 'Search' },
];

export function panelTitle(id: PanelId): string {
  return PANELS.find((p) => p.id === id)?.title ?? '';
}

export interface NoteSwatch {
  color: string;
  background: string;
  accent: string;
  label: string;
}

export const NOTE_SWATCHES: NoteSwatch[] = [
  { color: 'yellow', background: '#FDF6E3', accent: '#B5A030', label: 'Yellow' },
  { color: 'rose', background: '#FDF2F0', accent: '#C17070', label: 'Rose' },
  { color: 'sky', background: '#F0F6FA', accent: '#5A8CAE', label: 'Sky' },
  { color: 'sage', background: '#F2F7F4', accent: '#5A8E6E', label: 'Sage' },
  { color: 'peach', background: '#FDF5EE', accent: '#C17F3E', label: 'Peach' },
  { color: 'lavender', background: '#F5F2FA', accent: '#7B5EA7', label: 'Lavender' },
];

export interface FramePreset {
  label: string;
  width: number;
  height: number;
}

export const FRAME_PRESETS: FramePreset[] = [
  { label: 'Small', width: 400, height: 300 },
  { label: 'Medium', width: 600, height: 400 },
  { label: 'Large', width: 900, height: 600 },
];

export function presetTooltip(p: FramePreset): string {
  return `${p.label} (${p.width}×${p.height})`;
}

export const CREATE_DRAG_TYPE = 'application/vesprel-create';

export type CreateDragPayload =
  { createType: 'note'; color: string } | { createType: 'frame'; width: number; height: number };

export function parseCreateDragPayload(text: string): CreateDragPayload | null {
  try {
    const value = JSON.parse(text) as Record<string, unknown>;
    if (value?.createType === 'note' && typeof value.color === 'string') {
      return { createType: 'note', color: value.color };
    }
    if (
      value?.createType === 'frame' &&
      typeof value.width === 'number' &&
      typeof value.height === 'number'
    ) {
      return { createType: 'frame', width: value.width, height: value.height };
    }
  } catch {
    // Not ours: ignored like any unknown drop.
  }
  return null;
}

export interface DisplaySettings {
  fontScale: number;
  edgeScale: number;
}

export const FONT_SCALE = { min: 0.85, max: 1.3, step: 0.05 };
export const EDGE_SCALE = { min: 0.6, max: 2, step: 0.1 };

export function fontScaleLabel(value: number): string {
  return `${Math.round(value * 100)}%`;
}

export function edgeScaleLabel(value: number): string {
  return `${value.toFixed(1)}×`;
}

export const SHORTCUTS: [string, string][] = [
  ['Scroll wheel', 'Zoom in / out'],
  ['Middle-click drag', 'Pan canvas'],
  ['Left-click drag', 'Selection box'],
  ['Double-click node', 'Edit details'],
  ['Delete / Backspace', 'Remove selected'],
  ['Drag from sidebar', 'Add to canvas'],
];

export type Popover = 'note' | 'frame' | 'display' | 'shortcuts';

export interface ToolbarState {
  panel: PanelId | null;
  popover: Popover | null;
}

export const CLOSED: ToolbarState = { panel: null, popover: null };

export type ToolbarEvent =
  { type: 'panel'; id: PanelId } | { type: 'popover'; id: Popover } | { type: 'close' };

/** One panel and one popover at most; a popover button closes the panel. */
export function toolbarReducer(state: ToolbarState, event: ToolbarEvent): ToolbarState {
  switch (event.type) {
    case 'panel':
      return { panel: state.panel === event.id ? null : event.id, popover: null };
    case 'popover':
      return { panel: null, popover: state.popover === event.id ? null : event.id };
    case 'close':
      return CLOSED;
  }
}
