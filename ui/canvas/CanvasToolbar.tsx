// The plan canvas's tool column (a bottom bar on narrow windows). It owns no data:
// the controller hands it the canvas state and a callback for every action, and it
// hosts the sidebar panels of the story tree, the story bible and this canvas.
import { useEffect, useReducer, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { AppImage } from '../shell/AppImage';
import { useBodyScrollLock } from '../shell/useBodyScrollLock';
import { useIsMobile } from '../shell/useIsMobile';
import type { CanvasData } from '../shell/records';
import { StoryTree, type StoryTreeProps } from '../story_tree/StoryTree';
import { CharactersPanel } from '../entities/CharactersPanel';
import { PlacesPanel } from '../entities/PlacesPanel';
import { TemplatesPanel } from '../templates/TemplatesPanel';
import type { StoryTemplate } from '../templates/storyTemplates';
import { CreatePanel } from './CreatePanel';
import { SearchPanel } from './SearchPanel';
import { isTextTarget } from './undoStack';
import {
  CLOSED,
  CREATE_DRAG_TYPE,
  EDGE_SCALE,
  FONT_SCALE,
  FRAME_PRESETS,
  NOTE_SWATCHES,
  PANELS,
  SHORTCUTS,
  edgeScaleLabel,
  fontScaleLabel,
  panelTitle,
  presetTooltip,
  toolbarReducer,
  type CreateDragPayload,
  type DisplaySettings,
  type PanelId,
} from './toolbarModel';
import './canvasToolbar.css';

export type { PanelId } from './toolbarModel';

export interface CanvasToolbarProps {
  data: CanvasData;
  requestPanel?: PanelId | null;
  onRequestPanelHandled?: () => void;
  onCreateEntity: (kind: 'books' | 'chapters' | 'scenes', name: string, parentId?: string) => void;
  onContextMenu: StoryTreeProps['onContextMenu'];
  onReparent: StoryTreeProps['onReparent'];
  onReorderScenes: StoryTreeProps['onReorderScenes'];
  onOpenInEditor: (sceneId: string) => void;
  onOpenCharacterModal: (characterId?: string) => void;
  onOpenPlaceModal: (placeId?: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onApplyTemplate: (template: StoryTemplate) => Promise<void>;
  onDeleteCharacter?: (characterId: string) => void;
  onDeletePlace?: (placeId: string) => void;
  onCreateNote: (color?: string) => void;
  onCreateFrame: (size?: { width: number; height: number }) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onFitView: () => void;
  snapToGrid: boolean;
  onSnapToGridChange: (on: boolean) => void;
  displaySettings: DisplaySettings;
  onDisplaySettingsChange: (settings: DisplaySettings) => void;
}

let blankImage: HTMLImageElement | null = null;
function transparentImage(): HTMLImageElement {
  if (!blankImage) {
    blankImage = new Image(1, 1);
    blankImage.src =
      'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';
  }
  return blankImage;
}

function startCreateDrag(e: DragEvent, payload: CreateDragPayload) {
  e.dataTransfer.setData(CREATE_DRAG_TYPE, JSON.stringify(payload));
  e.dataTransfer.effectAllowed = 'copy';
  try {
    e.dataTransfer.setDragImage(transparentImage(), 0, 0);
  } catch {
    // Some engines refuse a drag image that is not loaded yet; the default one will do.
  }
}

const stroke = {
  width: 18,
  height: 18,
  viewBox: '0 0 24 24',
  fill: 'none',
  stroke: 'currentColor',
  strokeWidth: 1.8,
  strokeLinecap: 'round' as const,
  strokeLinejoin: 'round' as const,
  'aria-hidden': true,
};

const ICONS: Record<string, ReactNode> = {
  create: (
    <svg {...stroke}>
      <circle cx="12" cy="12" r="9" />
      <path d="M12 8v8M8 12h8" />
    </svg>
  ),
  templates: (
    <svg {...stroke}>
      <rect x="3" y="3" width="7" height="7" rx="1" />
      <rect x="14" y="3" width="7" height="7" rx="1" />
      <rect x="3" y="14" width="7" height="7" rx="1" />
      <rect x="14" y="14" width="7" height="7" rx="1" />
    </svg>
  ),
  search: (
    <svg {...stroke}>
      <circle cx="11" cy="11" r="7" />
      <path d="M20 20l-4-4" />
    </svg>
  ),
  note: (
    <svg {...stroke}>
      <path d="M4 4h16v11l-5 5H4z" />
      <path d="M15 20v-5h5" />
    </svg>
  ),
  frame: (
    <svg {...stroke}>
      <rect x="3" y="5" width="18" height="14" rx="2" strokeDasharray="3 2" />
    </svg>
  ),
  zoomIn: (
    <svg {...stroke}>
      <circle cx="11" cy="11" r="7" />
      <path d="M20 20l-4-4M8 11h6M11 8v6" />
    </svg>
  ),
  zoomOut: (
    <svg {...stroke}>
      <circle cx="11" cy="11" r="7" />
      <path d="M20 20l-4-4M8 11h6" />
    </svg>
  ),
  fit: (
    <svg {...stroke}>
      <path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5" />
    </svg>
  ),
  snap: (
    <svg {...stroke}>
      <path d="M4 8h16M4 16h16M8 4v16M16 4v16" />
    </svg>
  ),
  display: (
    <svg {...stroke}>
      <path d="M4 7h10M18 7h2M4 17h4M12 17h8" />
      <circle cx="16" cy="7" r="2" />
      <circle cx="10" cy="17" r="2" />
    </svg>
  ),
  close: (
    <svg {...stroke}>
      <path d="M6 6l12 12M18 6L6 18" />
    </svg>
  ),
};

const PANEL_IMAGES: Partial<Record<PanelId, string>> = {
  tree: '/icons/vesprel-icon-books.svg',
  characters: '/icons/vesprel-icon-characters.svg',
  places: '/icons/vesprel-icon-places.svg',
};

function PanelIcon({ id }: { id: PanelId }) {
  const src = PANEL_IMAGES[id];
  return src ? <AppImage src={src} alt="" width={18} height={18} /> : <>{ICONS[id]}</>;
}

export function CanvasToolbar(props: CanvasToolbarProps) {
  const { data, requestPanel, onRequestPanelHandled } = props;
  const isMobile = useIsMobile();
  const [state, dispatch] = useReducer(toolbarReducer, CLOSED);
  const [searchText, setSearchText] = useState('');
  const root = useRef<HTMLDivElement>(null);
  const panelBox = useRef<HTMLDivElement>(null);
  const open = state.panel !== null || state.popover !== null;

  useBodyScrollLock(isMobile && state.panel !== null);

  useEffect(() => {
    if (!requestPanel) return;
    // A panel whose field has the keyboard stays: the author is typing in it (the
    // Create panel's next name), and with the field gone the keys would reach the
    // board, where a Backspace deletes the selected card.
    const active = document.activeElement;
    const typing = !!active && !!panelBox.current?.contains(active) && isTextTarget(active);
    if (state.panel !== requestPanel && !typing) dispatch({ type: 'panel', id: requestPanel });
    onRequestPanelHandled?.();
    // Only a new request opens the panel again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestPanel]);

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') dispatch({ type: 'close' });
    };
    const onDown = (e: MouseEvent) => {
      const target = e.target as Element | null;
      if (!target) return;
      if (root.current?.contains(target) || panelBox.current?.contains(target)) return;
      if (target.closest?.('[data-toolbar-ctx-menu]')) return;
      dispatch({ type: 'close' });
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('mousedown', onDown);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('mousedown', onDown);
    };
  }, [open]);

  const panelBody = (id: PanelId) => {
    switch (id) {
      case 'tree':
        return (
          <StoryTree
            data={data}
            search={searchText}
            onCreateEntity={props.onCreateEntity}
            onContextMenu={props.onContextMenu}
            onReparent={props.onReparent}
            onReorderScenes={props.onReorderScenes}
            onOpenInEditor={props.onOpenInEditor}
            onOpenBookModal={props.onOpenBookModal}
            onOpenChapterModal={props.onOpenChapterModal}
            onOpenSceneModal={props.onOpenSceneModal}
            onOpenCharacterModal={props.onOpenCharacterModal}
            onOpenPlaceModal={props.onOpenPlaceModal}
          />
        );
      case 'characters':
        return (
          <CharactersPanel
            data={data}
            onOpenCharacterModal={props.onOpenCharacterModal}
            onDeleteCharacter={props.onDeleteCharacter}
          />
        );
      case 'places':
        return (
          <PlacesPanel
            data={data}
            onOpenPlaceModal={props.onOpenPlaceModal}
            onDeletePlace={props.onDeletePlace}
          />
        );
      case 'create':
        return (
          <CreatePanel
            data={data}
            onCreateEntity={props.onCreateEntity}
            onOpenCharacterModal={() => props.onOpenCharacterModal()}
            onOpenPlaceModal={() => props.onOpenPlaceModal()}
          />
        );
      case 'templates':
        return <TemplatesPanel onApplyTemplate={props.onApplyTemplate} />;
      case 'search':
        return (
          <SearchPanel
            data={data}
            searchText={searchText}
            onSearchChange={setSearchText}
            onOpenBookModal={props.onOpenBookModal}
            onOpenChapterModal={props.onOpenChapterModal}
            onOpenSceneModal={props.onOpenSceneModal}
            onOpenCharacterModal={props.onOpenCharacterModal}
            onOpenPlaceModal={props.onOpenPlaceModal}
          />
        );
    }
  };

  const panelButtons = PANELS.map((p) => (
    <div key={p.id} className="vc-toolbar-group">
      {p.id === 'create' && !isMobile && <div className="vc-toolbar-separator" />}
      <button
        type="button"
        className={state.panel === p.id ? 'vc-tool vc-tool-active' : 'vc-tool'}
        title={p.title}
        aria-label={p.title}
        aria-pressed={state.panel === p.id}
        onClick={() => dispatch({ type: 'panel', id: p.id })}
      >
        <PanelIcon id={p.id} />
      </button>
    </div>
  ));

  const header = (id: PanelId) => (
    <div className="vc-sidebar-header">
      <span className="vc-sidebar-title">{panelTitle(id).toUpperCase()}</span>
      <button
        type="button"
        className="vc-tool vc-tool-small"
        aria-label="Close panel"
        title="Close panel"
        onClick={() => dispatch({ type: 'close' })}
      >
        {ICONS.close}
      </button>
    </div>
  );

  if (isMobile) {
    return (
      <>
        <div ref={root} className="vc-toolbar-bar" role="toolbar" aria-label="Canvas tools">
          {panelButtons}
          <button
            type="button"
            className="vc-tool"
            title="Add Note"
            aria-label="Add Note"
            onClick={() => props.onCreateNote()}
          >
            {ICONS.note}
          </button>
          <button
            type="button"
            className="vc-tool"
            title="Add Frame"
            aria-label="Add Frame"
            onClick={() => props.onCreateFrame()}
          >
            {ICONS.frame}
          </button>
          <button
            type="button"
            className="vc-tool"
            title="Fit to view"
            aria-label="Fit to view"
            onClick={props.onFitView}
          >
            {ICONS.fit}
          </button>
        </div>
        {state.panel && (
          <div className="vc-sheet-backdrop" onClick={() => dispatch({ type: 'close' })}>
            <div
              ref={panelBox}
              className="vc-sheet"
              role="dialog"
              aria-label={panelTitle(state.panel)}
              onClick={(e) => e.stopPropagation()}
            >
              <div className="vc-sheet-grab" aria-hidden="true" />
              {header(state.panel)}
              <div className="vc-sidebar-body">{panelBody(state.panel)}</div>
            </div>
          </div>
        )}
      </>
    );
  }

  const { fontScale, edgeScale } = props.displaySettings;
  return (
    <>
      <div ref={root} className="vc-toolbar" role="toolbar" aria-label="Canvas tools">
        {panelButtons}
        <div className="vc-toolbar-separator" />
        <div className="vc-toolbar-anchor">
          <button
            type="button"
            className={state.popover === 'note' ? 'vc-tool vc-tool-active' : 'vc-tool'}
            title="Sticky Note"
            aria-label="Sticky Note"
            onClick={() => dispatch({ type: 'popover', id: 'note' })}
          >
            {ICONS.note}
          </button>
          {state.popover === 'note' && (
            <div className="vc-popover">
              <div className="vc-popover-title">Drag or click a note</div>
              <div className="vc-swatches">
                {NOTE_SWATCHES.map((s) => (
                  <button
                    key={s.color}
                    type="button"
                    className="vc-swatch"
                    title={s.label}
                    aria-label={s.label}
                    draggable
                    style={{ background: s.background, borderColor: s.accent }}
                    onClick={() => {
                      props.onCreateNote(s.color);
                      dispatch({ type: 'close' });
                    }}
                    onDragStart={(e) => startCreateDrag(e, { createType: 'note', color: s.color })}
                    onDragEnd={() => dispatch({ type: 'close' })}
                  >
                    <span className="vc-swatch-fold" style={{ borderTopColor: s.accent }} />
                  </button>
                ))}
              </div>
            </div>
          )}
        </div>
        <div className="vc-toolbar-anchor">
          <button
            type="button"
            className={state.popover === 'frame' ? 'vc-tool vc-tool-active' : 'vc-tool'}
            title="Frame"
            aria-label="Frame"
            onClick={() => dispatch({ type: 'popover', id: 'frame' })}
          >
            {ICONS.frame}
          </button>
          {state.popover === 'frame' && (
            <div className="vc-popover">
              <div className="vc-popover-title">Drag or click a frame</div>
              {FRAME_PRESETS.map((p) => (
                <button
                  key={p.label}
                  type="button"
                  className="vc-preset"
                  title={presetTooltip(p)}
                  draggable
                  onClick={() => {
                    props.onCreateFrame({ width: p.width, height: p.height });
                    dispatch({ type: 'close' });
                  }}
                  onDragStart={(e) =>
                    startCreateDrag(e, { createType: 'frame', width: p.width, height: p.height })
                  }
                  onDragEnd={() => dispatch({ type: 'close' })}
                >
                  <span
                    className="vc-preset-outline"
                    style={{ width: p.width / 20, height: p.height / 20 }}
                  />
                  <span className="vc-preset-label">{p.label}</span>
                  <span className="vc-preset-size">
                    {p.width}×{p.height}
                  </span>
                </button>
              ))}
            </div>
          )}
        </div>
        <div className="vc-toolbar-separator" />
        <button
          type="button"
          className="vc-tool"
          title="Zoom in"
          aria-label="Zoom in"
          onClick={props.onZoomIn}
        >
          {ICONS.zoomIn}
        </button>
        <button
          type="button"
          className="vc-tool"
          title="Zoom out"
          aria-label="Zoom out"
          onClick={props.onZoomOut}
        >
          {ICONS.zoomOut}
        </button>
        <button
          type="button"
          className="vc-tool"
          title="Fit to view"
          aria-label="Fit to view"
          onClick={props.onFitView}
        >
          {ICONS.fit}
        </button>
        <div className="vc-toolbar-separator" />
        <button
          type="button"
          className={props.snapToGrid ? 'vc-tool vc-tool-active' : 'vc-tool'}
          title={props.snapToGrid ? 'Snap to grid (on)' : 'Snap to grid (off)'}
          aria-label={props.snapToGrid ? 'Snap to grid (on)' : 'Snap to grid (off)'}
          aria-pressed={props.snapToGrid}
          onClick={() => props.onSnapToGridChange(!props.snapToGrid)}
        >
          {ICONS.snap}
        </button>
        <div className="vc-toolbar-anchor">
          <button
            type="button"
            className={state.popover === 'display' ? 'vc-tool vc-tool-active' : 'vc-tool'}
            title="Display settings"
            aria-label="Display settings"
            onClick={() => dispatch({ type: 'popover', id: 'display' })}
          >
            {ICONS.display}
          </button>
          {state.popover === 'display' && (
            <div className="vc-popover vc-popover-wide">
              <div className="vc-popover-title">Display</div>
              <label className="vc-slider">
                <span>Font Size</span>
                <span className="vc-slider-value">{fontScaleLabel(fontScale)}</span>
                <input
                  type="range"
                  min={FONT_SCALE.min}
                  max={FONT_SCALE.max}
                  step={FONT_SCALE.step}
                  value={fontScale}
                  onChange={(e) =>
                    props.onDisplaySettingsChange({ fontScale: Number(e.target.value), edgeScale })
                  }
                />
              </label>
              <label className="vc-slider">
                <span>Edge Width</span>
                <span className="vc-slider-value">{edgeScaleLabel(edgeScale)}</span>
                <input
                  type="range"
                  min={EDGE_SCALE.min}
                  max={EDGE_SCALE.max}
                  step={EDGE_SCALE.step}
                  value={edgeScale}
                  onChange={(e) =>
                    props.onDisplaySettingsChange({ fontScale, edgeScale: Number(e.target.value) })
                  }
                />
              </label>
            </div>
          )}
        </div>
        <div className="vc-toolbar-anchor">
          <button
            type="button"
            className={state.popover === 'shortcuts' ? 'vc-tool vc-tool-active' : 'vc-tool'}
            title="Keyboard shortcuts"
            aria-label="Keyboard shortcuts"
            onClick={() => dispatch({ type: 'popover', id: 'shortcuts' })}
          >
            ?
          </button>
          {state.popover === 'shortcuts' && (
            <div className="vc-popover vc-popover-wide vc-popover-up">
              <div className="vc-popover-title">Canvas Shortcuts</div>
              <dl className="vc-shortcuts">
                {SHORTCUTS.map(([keys, action]) => (
                  <div key={keys} className="vc-shortcut">
                    <dt>{keys}</dt>
                    <dd>{action}</dd>
                  </div>
                ))}
              </dl>
            </div>
          )}
        </div>
        {state.panel && (
          <>
            <div className="vc-toolbar-separator" />
            <button
              type="button"
              className="vc-tool"
              title="Close panel"
              aria-label="Close panel"
              onClick={() => dispatch({ type: 'close' })}
            >
              {ICONS.close}
            </button>
          </>
        )}
      </div>
      {state.panel && (
        <div
          ref={panelBox}
          className="vc-sidebar"
          role="complementary"
          aria-label={panelTitle(state.panel)}
        >
          {header(state.panel)}
          <div className="vc-sidebar-body">{panelBody(state.panel)}</div>
        </div>
      )}
    </>
  );
}
