// The plan canvas controller: composes the project's records, the layout
// saving, the actions that change records, undo, and the menus and dialogs
// beside the board. Every action changes the copy at once and sends the command
// that stores it; a failed command shows a notice for 3 s and reloads the
// records.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ReactFlowProvider } from '@xyflow/react';
import type { CanvasData } from '../shell/records';
import { splitNodeId, type CanvasNode } from './canvasModel';
import { createSlots } from './canvasSlots';
import { CanvasNodeActionsContext, DisplayScaleContext } from './canvasContexts';
import { useCanvasUndo } from './useCanvasUndo';
import { CanvasFlow, type NodeMenuEvent } from './CanvasFlow';
import { CanvasToolbar, type PanelId } from './CanvasToolbar';
import { CanvasToast } from './CanvasToast';
import { CanvasDialogs, type CanvasDialog } from './CanvasDialogs';
import { usePlanExtras } from './usePlanExtras';
import type { MenuRequest } from './contextMenuModel';
import { useCanvasToast } from './useCanvasToast';
import { useCanvasRecords } from './useCanvasRecords';
import { useLayoutSaving } from './useLayoutSaving';
import { useNodeDeleting } from './useNodeDeleting';
import { useNoteAndFrameActions } from './useNoteAndFrameActions';
import { useCanvasDrop } from './useCanvasDrop';
import { useSceneEditing } from './useSceneEditing';
import { useSceneLinking } from './useSceneLinking';
import { useNodeActions } from './useNodeActions';
import { useSidebarActions } from './useSidebarActions';
import { useViewSettings } from './useViewSettings';

export interface PlanCanvasProps {
  projectId: string;
  projectTitle: string;
  /** Read once, when the canvas mounts. */
  initialData: CanvasData;
  onDataChange: (data: CanvasData) => void;
  onOpenInEditor: (sceneId: string) => void;
  isActive: boolean;
  /** Grows each time Plan is shown after another mode: the records are read again. */
  shown: number;
}

/** An open node context menu: where, and for which node. */
export interface NodeMenuRequest {
  x: number;
  y: number;
  nodeId: string;
  kind: string;
}

export function PlanCanvas(props: PlanCanvasProps) {
  return (
    <ReactFlowProvider>
      <PlanCanvasInner {...props} />
    </ReactFlowProvider>
  );
}

function PlanCanvasInner({
  projectId,
  initialData,
  onDataChange,
  onOpenInEditor,
  isActive,
  shown,
}: PlanCanvasProps) {
  const { toast, showToast } = useCanvasToast();
  const records = useCanvasRecords({ projectId, initialData, onDataChange, shown, showToast });
  const { data, setData, dataRef, nodes, edges, activePerspectives, reloadCanvasData } = records;
  const { snap, setSnapFlag, display, setDisplaySettings } = useViewSettings(projectId);
  const [resetToken, setResetToken] = useState(0);
  const [requestPanel, setRequestPanel] = useState<PanelId | null>(null);
  const [nodeMenu, setNodeMenu] = useState<NodeMenuRequest | null>(null);
  // Filled once the menus and dialogs beside the board are set up (below).
  const suggestPerspectiveRef = useRef<(source: string, target: string) => void>(() => {});
  const [dialog, setDialog] = useState<CanvasDialog | null>(null);
  const slotsRef = useRef(createSlots());
  const outside = useRef({ onOpenInEditor });
  useEffect(() => {
    outside.current = { onOpenInEditor };
  });

  const stored = useMemo(
    () => new Set(data.positions.map((p) => `${p.entity_type}:${p.entity_id}`)),
    [data.positions],
  );
  const isPlaced = useCallback((nodeId: string) => stored.has(nodeId), [stored]);

  const layout = useLayoutSaving(records, slotsRef);
  const { livePositions, saveNodePositions, saveLinkConnections } = layout;

  const deleteOne = useNodeDeleting(records);

  const undoRestore = useCallback(() => setResetToken((t) => t + 1), []);
  const deleteFromSurfaceRef = useRef<(ids: string[]) => void>(() => {});
  const undo = useCanvasUndo({
    data,
    setData,
    projectId,
    slots: slotsRef,
    deleteNodes: (ids) => deleteFromSurfaceRef.current(ids),
    onRestored: undoRestore,
    showToast,
    active: isActive,
  });
  const { pushUndo } = undo;

  const deleteFromSurface = useCallback(
    (ids: string[]) => {
      pushUndo('delete', ids);
      for (const id of ids) deleteOne(id);
    },
    [pushUndo, deleteOne],
  );
  useEffect(() => {
    deleteFromSurfaceRef.current = deleteFromSurface;
  }, [deleteFromSurface]);

  const noteAndFrame = useNoteAndFrameActions(records, layout);
  const { onCreateNote, onCreateFrame } = noteAndFrame;
  const { onDrop, onDragOver } = useCanvasDrop(records, layout, noteAndFrame);
  const sceneEditing = useSceneEditing(records);
  const sceneLinking = useSceneLinking(records, layout, suggestPerspectiveRef);
  const { onNewConnection, onConnectToEmpty } = sceneLinking;
  const actions = useNodeActions(records, sceneEditing, sceneLinking, pushUndo, outside);
  const { onCreateEntity, onDeleteCharacter, onDeletePlace, onReparent, onReorderScenes } =
    useSidebarActions(records, sceneEditing, setRequestPanel);

  const onTreeContextMenu = useCallback(
    (
      point: { clientX: number; clientY: number },
      key: string,
      type: 'book' | 'chapter' | 'scene',
    ) => setNodeMenu({ x: point.clientX, y: point.clientY, nodeId: key, kind: type }),
    [],
  );

  const dialogSaved = useCallback(() => {
    const closing = dialog;
    setDialog(null);
    reloadCanvasData().catch(() => {});
    if (closing?.kind === 'character') setRequestPanel('characters');
    else if (closing?.kind === 'place') setRequestPanel('places');
  }, [dialog, reloadCanvasData]);

  const onNodeContextMenu = useCallback((event: NodeMenuEvent, node: CanvasNode) => {
    const { kind } = splitNodeId(node.id);
    if (kind !== 'scene' && kind !== 'character' && kind !== 'place') return;
    setNodeMenu({ x: event.clientX, y: event.clientY, nodeId: node.id, kind });
  }, []);

  const extras = usePlanExtras({
    projectId,
    data,
    setData,
    dataRef,
    reloadCanvasData,
    showToast,
    livePositions,
    activePerspectives,
    menu: nodeMenu as MenuRequest | null,
    setMenu: setNodeMenu,
    openEntityEditor: (kind, id) => setDialog({ kind, id }),
    deleteNode: deleteOne,
    onReparent,
    onToggleCharacter: actions.onToggleCharacter,
    onTogglePlace: actions.onTogglePlace,
    onOpenInEditor: (sceneId) => outside.current.onOpenInEditor(sceneId),
  });
  useEffect(() => {
    suggestPerspectiveRef.current = extras.suggestPerspective;
  }, [extras.suggestPerspective]);

  return (
    <div className="plan-canvas">
      <DisplayScaleContext.Provider value={display}>
        <CanvasNodeActionsContext.Provider value={actions}>
          <CanvasFlow
            nodes={nodes}
            edges={edges}
            resetToken={resetToken}
            slots={slotsRef}
            snapToGrid={snap}
            onNodesChanged={saveNodePositions}
            onEdgesChanged={saveLinkConnections}
            onNodeContextMenu={onNodeContextMenu}
            onDrop={onDrop}
            onDragOver={onDragOver}
            onNewConnection={onNewConnection}
            onValidateConnection={() => true}
            onDeleteNodes={deleteFromSurface}
            onConnectToEmpty={(id, point) => void onConnectToEmpty(id, point)}
            onPaneDoubleClick={() => onCreateNote()}
            onSelectionChanged={undo.handleSelectionChanged}
            onPaneClickCapture={undo.handlePaneClick}
            onUndoCapture={() => pushUndo('move')}
            isPlaced={isPlaced}
          />
        </CanvasNodeActionsContext.Provider>
      </DisplayScaleContext.Provider>
      <CanvasToolbar
        data={data}
        requestPanel={requestPanel}
        onRequestPanelHandled={() => setRequestPanel(null)}
        onCreateNote={onCreateNote}
        onCreateFrame={onCreateFrame}
        onZoomIn={() => slotsRef.current.zoom?.zoomIn()}
        onZoomOut={() => slotsRef.current.zoom?.zoomOut()}
        onFitView={() => slotsRef.current.zoom?.fitView()}
        snapToGrid={snap}
        onSnapToGridChange={setSnapFlag}
        displaySettings={display}
        onDisplaySettingsChange={setDisplaySettings}
        onCreateEntity={(kind, name, parentId) => void onCreateEntity(kind, name, parentId)}
        onContextMenu={onTreeContextMenu}
        onReparent={onReparent}
        onReorderScenes={onReorderScenes}
        onOpenCharacterModal={(id) => setDialog({ kind: 'character', id: id ?? null })}
        onOpenPlaceModal={(id) => setDialog({ kind: 'place', id: id ?? null })}
        onOpenBookModal={(bookId) => setDialog({ kind: 'book', bookId })}
        onOpenChapterModal={(bookId, chapterId) =>
          setDialog({ kind: 'chapter', bookId, chapterId })
        }
        onOpenSceneModal={(bookId, chapterId, sceneId) =>
          setDialog({ kind: 'scene', bookId, chapterId, sceneId })
        }
        onApplyTemplate={extras.onApplyTemplate}
        onOpenInEditor={(sceneId) => outside.current.onOpenInEditor(sceneId)}
        onDeleteCharacter={onDeleteCharacter}
        onDeletePlace={onDeletePlace}
      />
      <CanvasDialogs
        projectId={projectId}
        dialog={dialog}
        data={data}
        onClose={() => setDialog(null)}
        onSaved={dialogSaved}
      />
      {extras.overlays}
      <CanvasToast text={toast} />
    </div>
  );
}
