// The canvas's tool column. This first form offers the board actions only; the
// sidebar panels (story tree, characters, places, create, templates, search),
// the note swatches and frame presets, the display sliders and the shortcut list
// mount here, given the props below.
import type { CanvasData } from '../shell/records';
import type { DisplaySettings } from './canvasContexts';

interface Point {
  clientX: number;
  clientY: number;
}

export type PanelId = 'tree' | 'characters' | 'places' | 'create' | 'templates' | 'search';

export interface CanvasToolbarProps {
  data: CanvasData;
  requestPanel?: PanelId | null;
  onRequestPanelHandled?: () => void;
  onContextMenu: (point: Point, key: string, type: 'book' | 'chapter' | 'scene') => void;
  onReparent: (movedKey: string, type: 'scene' | 'chapter', targetKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  onOpenCharacterModal: (characterId?: string) => void;
  onOpenPlaceModal: (placeId?: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onApplyTemplate: (template: never) => Promise<void>;
  onCreateNote: (color?: string) => void;
  onCreateFrame: (size?: { width: number; height: number }) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onFitView: () => void;
  snapToGrid: boolean;
  onSnapToGridChange: (on: boolean) => void;
  displaySettings: DisplaySettings;
  onDisplaySettingsChange: (settings: DisplaySettings) => void;
  onCreateEntity: (kind: 'books' | 'chapters' | 'scenes', name: string, parentId?: string) => void;
  onOpenInEditor: (sceneId: string) => void;
  onDeleteCharacter?: (characterId: string) => void;
  onDeletePlace?: (placeId: string) => void;
}

export function CanvasToolbar({
  onCreateNote,
  onCreateFrame,
  onZoomIn,
  onZoomOut,
  onFitView,
  snapToGrid,
  onSnapToGridChange,
}: CanvasToolbarProps) {
  return (
    <div className="canvas-toolbar" role="toolbar" aria-label="Canvas tools">
      <button type="button" title="Sticky Note" onClick={() => onCreateNote()}>
        ▤
      </button>
      <button type="button" title="Frame" onClick={() => onCreateFrame()}>
        ▭
      </button>
      <span className="canvas-toolbar__separator" />
      <button type="button" title="Zoom in" onClick={onZoomIn}>
        +
      </button>
      <button type="button" title="Zoom out" onClick={onZoomOut}>
        −
      </button>
      <button type="button" title="Fit to view" onClick={onFitView}>
        ⤢
      </button>
      <span className="canvas-toolbar__separator" />
      <button
        type="button"
        title={snapToGrid ? 'Snap to grid (on)' : 'Snap to grid (off)'}
        className={snapToGrid ? 'is-active' : ''}
        onClick={() => onSnapToGridChange(!snapToGrid)}
      >
        #
      </button>
    </div>
  );
}
