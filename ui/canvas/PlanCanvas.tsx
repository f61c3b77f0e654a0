// The plan canvas controller: owns the project's records while the canvas is
// open, builds the board from them, and turns each action into an immediate
// change of its copy plus the command that stores it. A failed command shows a
// notice for 3 s and reloads the records.
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { ReactFlowProvider } from '@xyflow/react';
import {
  assignCharacterToScene,
  assignPlaceToScene,
  createBook,
  createChapter,
  createCharacter,
  createFrame,
  createNote,
  createPlace,
  createScene,
  deleteBook,
  deleteChapter,
  deleteCharacter,
  deleteFrame,
  deleteNote,
  deletePlace,
  deleteScene,
  fetchCanvasData,
  reparentChapter,
  reparentScene,
  resequenceChapterScenes,
  saveCanvasConnections,
  unassignCharacterFromScene,
  unassignPlaceFromScene,
  updateFrame,
  updateNote,
  updateScene,
  type SceneFields,
} from '../shell/commands';
import type {
  CanvasConnection,
  CanvasData,
  Frame,
  Note,
  PositionInput,
  SceneWithTitles,
} from '../shell/records';
import {
  buildCanvasEdges,
  buildCanvasNodes,
  buildSceneColors,
  splitNodeId,
  toPositionInputs,
  type CanvasEdge,
  type CanvasNode,
} from './canvasModel';
import {
  addDuplicatedScene,
  addFrame,
  addNote,
  applyNodePositions,
  moveChapterToBook,
  moveSceneToChapter,
  patchFrame,
  patchNote,
  patchScene,
  placeSceneLast,
  removeBook,
  removeChapter,
  removeFrame,
  removeNote,
  removePosition,
  removeScene,
  replaceFrameId,
  replaceNoteId,
  replaceSceneId,
  setSceneCharacter,
  setScenePlace,
  tempId,
  type Rect,
} from './canvasState';
import { clearPositionCache, readPositionCache } from './positionCache';
import { storePositions } from './positionSaving';
import { connectionsToInputs, edgesToConnectionInputs, handleIdsForDirection } from './links';
import { cancelPendingSave, createSlots } from './canvasSlots';
import {
  CanvasNodeActionsContext,
  DisplayScaleContext,
  loadDisplaySettings,
  loadSnap,
  saveDisplaySettings,
  saveSnap,
  type CanvasNodeActions,
  type DisplaySettings,
} from './canvasContexts';
import { nextPerspective } from './sceneCardRules';
import type { Direction } from './geometry';
import { useCanvasUndo } from './useCanvasUndo';
import { CanvasFlow, type NodeMenuEvent } from './CanvasFlow';
import { CanvasToolbar, type PanelId } from './CanvasToolbar';
import { CanvasToast } from './CanvasToast';
import { usePlanExtras } from './usePlanExtras';
import type { MenuRequest } from './contextMenuModel';
import { FRAME_UPDATE_EVENT } from './FrameNode';
import { NOTE_UPDATE_EVENT } from './NoteNode';
import { BookModal } from '../entities/BookModal';
import { ChapterModal } from '../entities/ChapterModal';
import { CharacterModal } from '../entities/CharacterModal';
import { PlaceModal } from '../entities/PlaceModal';
import { SceneModal } from '../entities/SceneModal';

export const REVERT_TEXT = 'Action failed — reverting';
const TOAST_MS = 3000;

export interface PlanCanvasProps {
  projectId: string;
  projectTitle: string;
  /** Read once, when the canvas mounts. */
  initialData: CanvasData;
  onDataChange: (data: CanvasData) => void;
  onOpenInEditor: (sceneId: string) => void;
  isActive: boolean;
}

/** The editor dialog open over the canvas, if any. */
export type CanvasDialog =
  | { kind: 'character'; id: string | null }
  | { kind: 'place'; id: string | null }
  | { kind: 'book'; bookId: string }
  | { kind: 'chapter'; bookId: string; chapterId: string }
  | { kind: 'scene'; bookId: string; chapterId: string; sceneId: string };

/** An open node context menu: where, and for which node. */
export interface NodeMenuRequest {
  x: number;
  y: number;
  nodeId: string;
  kind: string;
}

function log(message: string) {
  return (error: unknown) => console.error(message, error);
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
}: PlanCanvasProps) {
  const [data, setData] = useState<CanvasData>(() => readPositionCache(initialData, projectId));
  const [activePerspectives, setActivePerspectives] = useState<Record<string, string>>({});
  const [toast, setToast] = useState<string | null>(null);
  const [snap, setSnap] = useState(() => loadSnap(projectId));
  const [display, setDisplay] = useState<DisplaySettings>(() => loadDisplaySettings(projectId));
  const [resetToken, setResetToken] = useState(0);
  const [requestPanel, setRequestPanel] = useState<PanelId | null>(null);
  const [nodeMenu, setNodeMenu] = useState<NodeMenuRequest | null>(null);
  // Filled once the menus and dialogs beside the board are set up (below).
  const suggestPerspectiveRef = useRef<(source: string, target: string) => void>(() => {});
  const [dialog, setDialog] = useState<CanvasDialog | null>(null);
  const slotsRef = useRef(createSlots());
  const dataRef = useRef(data);
  const connectionSave = useRef<Promise<unknown>>(Promise.resolve());
  const duplicating = useRef(false);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const outside = useRef({ onDataChange, onOpenInEditor });

  useEffect(() => {
    dataRef.current = data;
    outside.current.onDataChange(data);
  }, [data]);
  useEffect(() => {
    outside.current = { onDataChange, onOpenInEditor };
  });

  const showToast = useCallback((text: string) => {
    if (toastTimer.current) clearTimeout(toastTimer.current);
    setToast(text);
    toastTimer.current = setTimeout(() => setToast(null), TOAST_MS);
  }, []);
  useEffect(
    () => () => {
      if (toastTimer.current) clearTimeout(toastTimer.current);
    },
    [],
  );

  const reloadCanvasData = useCallback(async () => {
    clearPositionCache(projectId);
    const fresh = await fetchCanvasData(projectId);
    setData(fresh);
  }, [projectId]);

  const revertAfterFailure = useCallback(() => {
    showToast(REVERT_TEXT);
    reloadCanvasData().catch(() => {});
  }, [showToast, reloadCanvasData]);

  // Coming back from another mode: take the records as stored now.
  const wasActive = useRef(isActive);
  useEffect(() => {
    if (isActive && !wasActive.current) {
      fetchCanvasData(projectId)
        .then((fresh) => setData(fresh))
        .catch(() => {});
    }
    wasActive.current = isActive;
  }, [isActive, projectId]);

  // The board's nodes do not depend on the links, so a link change leaves the
  // nodes (and a pending position save) alone.
  const nodes = useMemo(
    () => buildCanvasNodes({ ...data, connections: [] }, activePerspectives),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      data.books,
      data.chapters,
      data.scenes,
      data.characters,
      data.places,
      data.notes,
      data.frames,
      data.positions,
      data.scene_characters,
      data.scene_places,
      data.perspectives,
      data.perspective_characters,
      data.perspective_places,
      activePerspectives,
    ],
  );
  const edges = useMemo(() => buildCanvasEdges(data, buildSceneColors(data)), [data]);

  const livePositions = useCallback(() => toPositionInputs(slotsRef.current.liveNodes), [slotsRef]);

  const savePositionsWith = useCallback(
    (extra: PositionInput[], rename?: [string, string]) => {
      let list = livePositions();
      if (rename)
        list = list.map((p) => (p.entity_id === rename[0] ? { ...p, entity_id: rename[1] } : p));
      return storePositions(projectId, [...list, ...extra]);
    },
    [projectId, livePositions],
  );

  // ---- Board reports ------------------------------------------------------

  const saveNodePositions = useCallback(
    (boardNodes: CanvasNode[]) => {
      return storePositions(projectId, toPositionInputs(boardNodes)).catch(
        log('Failed to save canvas positions:'),
      );
    },
    [projectId],
  );

  const saveLinkConnections = useCallback(
    (boardEdges: CanvasEdge[]) => {
      const inputs = edgesToConnectionInputs(boardEdges);
      connectionSave.current = saveCanvasConnections(projectId, inputs).catch(
        log('Failed to save canvas connections:'),
      );
      // The state follows the board, so a rebuild keeps the new links and the
      // other modes see them.
      if (
        JSON.stringify(inputs) === JSON.stringify(connectionsToInputs(dataRef.current.connections))
      )
        return;
      const ids = new Map<string, string>();
      for (const e of boardEdges)
        ids.set(`${e.source}|${e.target}|${e.sourceHandle ?? ''}|${e.targetHandle ?? ''}`, e.id);
      const rows: CanvasConnection[] = inputs.map((c) => ({
        id:
          ids.get(
            `${c.from_type}:${c.from_id}|${c.to_type}:${c.to_id}|${c.source_handle ?? ''}|${c.target_handle ?? ''}`,
          ) ?? `e:${c.from_type}:${c.from_id}-${c.to_type}:${c.to_id}`,
        project_id: projectId,
        from_type: c.from_type,
        from_id: c.from_id,
        to_type: c.to_type,
        to_id: c.to_id,
        connection_type: c.connection_type,
        label: c.label ?? null,
        source_handle: c.source_handle ?? null,
        target_handle: c.target_handle ?? null,
      }));
      setData((d) => ({ ...d, connections: rows }));
    },
    [projectId],
  );

  // ---- Deleting -------------------------------------------------------------

  const deleteOne = useCallback(
    (nodeId: string) => {
      const { kind, id } = splitNodeId(nodeId);
      const state = dataRef.current;
      const fail = () => revertAfterFailure();
      if (kind === 'scene') {
        const scene = state.scenes.find((s) => s.id === id);
        const bookId =
          scene?.book_id || state.chapters.find((c) => c.id === scene?.chapter_id)?.book_id;
        if (!scene || !bookId) return;
        setData((d) => removeScene(d, id));
        deleteScene(projectId, bookId, scene.chapter_id, id).catch(fail);
      } else if (kind === 'chapter') {
        const chapter = state.chapters.find((c) => c.id === id);
        setData((d) => removeChapter(d, id));
        deleteChapter(projectId, chapter?.book_id ?? '', id).catch(fail);
      } else if (kind === 'book') {
        setData((d) => removeBook(d, id));
        deleteBook(projectId, id).catch(fail);
      } else if (kind === 'note') {
        setData((d) => removeNote(d, id));
        deleteNote(projectId, id).catch(fail);
      } else if (kind === 'frame') {
        setData((d) => removeFrame(d, id));
        deleteFrame(projectId, id).catch(fail);
      } else {
        // Characters, places and anchors only leave the board; the next full
        // position save drops their rows.
        setData((d) => removePosition(d, kind, id));
      }
    },
    [projectId, revertAfterFailure],
  );

  const undoRestore = useCallback(() => setResetToken((t) => t + 1), []);
  const deleteFromSurfaceRef = useRef<(ids: string[]) => void>(() => {});
  const undo = useCanvasUndo({
    data,
    setData,
    projectId,
    slots: slotsRef,
    deleteNodes: (ids) => deleteFromSurfaceRef.current(ids),
    onRestored: undoRestore,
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

  // ---- Notes and frames -------------------------------------------------------

  const boardCentre = useCallback((): { x: number; y: number } | null => {
    const board = slotsRef.current.board;
    if (!board || !slotsRef.current.screenToFlow) return null;
    const r = board.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) return null;
    return slotsRef.current.screenToFlow({ x: r.left + r.width / 2, y: r.top + r.height / 2 });
  }, [slotsRef]);

  const createNoteAt = useCallback(
    async (point: { x: number; y: number }, color: string, failure: string) => {
      const id = tempId();
      const rect: Rect = { x: point.x, y: point.y, width: 180, height: 180 };
      const local: Note = {
        id,
        project_id: projectId,
        title: '',
        content: '',
        tags: [],
        color,
        created_at: '',
        updated_at: '',
      };
      const positions = livePositions();
      setData((d) => addNote(applyNodePositions(d, positions), local, rect));
      try {
        const { note } = await createNote(projectId, { title: '', content: '', color });
        if (!note?.id) {
          revertAfterFailure();
          return;
        }
        setData((d) => replaceNoteId(d, id, note.id));
        savePositionsWith(
          [{ entity_type: 'note', entity_id: note.id, ...rect, collapsed: false }],
          [id, note.id],
        ).catch(log('Failed to save canvas positions:'));
      } catch (e) {
        console.error(failure, e);
        revertAfterFailure();
      }
    },
    [projectId, livePositions, savePositionsWith, revertAfterFailure],
  );

  const createFrameAt = useCallback(
    async (topLeft: { x: number; y: number }, size: { width: number; height: number }) => {
      const id = tempId();
      const rect: Rect = { ...topLeft, ...size };
      const local: Frame = {
        id,
        project_id: projectId,
        title: 'Untitled',
        color: 'teal',
        created_at: '',
        updated_at: '',
      };
      const positions = livePositions();
      setData((d) => addFrame(applyNodePositions(d, positions), local, rect));
      try {
        const { frame } = await createFrame(projectId, { title: 'Untitled', color: 'teal' });
        if (!frame?.id) {
          revertAfterFailure();
          return;
        }
        setData((d) => replaceFrameId(d, id, frame.id));
        savePositionsWith(
          [{ entity_type: 'frame', entity_id: frame.id, ...rect, collapsed: false }],
          [id, frame.id],
        ).catch(log('Failed to save canvas positions:'));
      } catch (e) {
        console.error('Failed to create frame:', e);
        revertAfterFailure();
      }
    },
    [projectId, livePositions, savePositionsWith, revertAfterFailure],
  );

  const onCreateNote = useCallback(
    (color?: string) =>
      void createNoteAt(
        boardCentre() ?? { x: 200, y: 200 },
        color || 'yellow',
        'Failed to create sticky note:',
      ),
    [createNoteAt, boardCentre],
  );
  const onCreateFrame = useCallback(
    (size?: { width: number; height: number }) => {
      const s = size ?? { width: 600, height: 400 };
      const c = boardCentre() ?? { x: 200, y: 200 };
      void createFrameAt({ x: c.x - s.width / 2, y: c.y - s.height / 2 }, s);
    },
    [createFrameAt, boardCentre],
  );

  // Notes and frames announce their own edits.
  useEffect(() => {
    const onNote = (e: Event) => {
      const detail = (e as CustomEvent).detail as {
        noteId?: string;
        content?: string;
        color?: string;
      } | null;
      if (!detail?.noteId) return;
      const fields: Partial<Note> = {};
      if (detail.content !== undefined) fields.content = detail.content;
      if (detail.color !== undefined) fields.color = detail.color;
      const noteId = detail.noteId;
      setData((d) => patchNote(d, noteId, fields));
      updateNote(projectId, noteId, fields).catch(() => revertAfterFailure());
    };
    const onFrame = (e: Event) => {
      const detail = (e as CustomEvent).detail as {
        frameId?: string;
        title?: string;
        color?: string;
      } | null;
      if (!detail?.frameId) return;
      const fields: Partial<Frame> = {};
      if (detail.title !== undefined) fields.title = detail.title;
      if (detail.color !== undefined) fields.color = detail.color;
      const frameId = detail.frameId;
      setData((d) => patchFrame(d, frameId, fields));
      updateFrame(projectId, frameId, fields).catch(() => revertAfterFailure());
    };
    window.addEventListener(NOTE_UPDATE_EVENT, onNote);
    window.addEventListener(FRAME_UPDATE_EVENT, onFrame);
    return () => {
      window.removeEventListener(NOTE_UPDATE_EVENT, onNote);
      window.removeEventListener(FRAME_UPDATE_EVENT, onFrame);
    };
  }, [projectId, revertAfterFailure]);

  // ---- Drops ------------------------------------------------------------------

  const dropPoint = useCallback(
    (e: DragEvent) => {
      if (slotsRef.current.screenToFlow)
        return slotsRef.current.screenToFlow({ x: e.clientX, y: e.clientY });
      const r = slotsRef.current.board?.getBoundingClientRect();
      return { x: e.clientX - (r?.left ?? 0), y: e.clientY - (r?.top ?? 0) };
    },
    [slotsRef],
  );

  const onDragOver = useCallback((e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = Array.from(e.dataTransfer.types).includes(
      'application/vesprel-create',
    )
      ? 'copy'
      : 'move';
  }, []);

  const onDrop = useCallback(
    (e: DragEvent) => {
      e.preventDefault();
      const point = dropPoint(e);
      const create = e.dataTransfer.getData('application/vesprel-create');
      if (create) {
        let payload: { createType?: string; color?: string; width?: number; height?: number };
        try {
          payload = JSON.parse(create);
        } catch {
          return;
        }
        if (payload.createType === 'note')
          void createNoteAt(point, payload.color || 'yellow', 'Failed to create note:');
        else if (payload.createType === 'frame')
          void createFrameAt(point, { width: payload.width || 600, height: payload.height || 400 });
        return;
      }
      const entity = e.dataTransfer.getData('application/vesprel-entity');
      if (!entity) return;
      let ref: { entityType?: string; entityId?: string };
      try {
        ref = JSON.parse(entity);
      } catch {
        return;
      }
      // Only the story bible's records are placed this way: every scene is on the
      // board already, and a stored book or chapter position would turn every
      // scene position into an offset from it.
      if ((ref.entityType !== 'character' && ref.entityType !== 'place') || !ref.entityId) return;
      if (slotsRef.current.liveNodes.some((n) => n.id === `${ref.entityType}:${ref.entityId}`))
        return;
      savePositionsWith([
        {
          entity_type: ref.entityType,
          entity_id: ref.entityId,
          x: point.x,
          y: point.y,
          width: 220,
          height: 100,
          collapsed: false,
        },
      ])
        .then(() => fetchCanvasData(projectId))
        .then((fresh) => setData(fresh))
        .catch(log('Failed to place entity on canvas:'));
    },
    [projectId, slotsRef, dropPoint, createNoteAt, createFrameAt, savePositionsWith],
  );

  // ---- Scene actions -----------------------------------------------------------

  const sceneBook = useCallback((scene: SceneWithTitles | undefined) => {
    if (!scene) return undefined;
    return (
      scene.book_id ||
      dataRef.current.chapters.find((c) => c.id === scene.chapter_id)?.book_id ||
      undefined
    );
  }, []);

  const editScene = useCallback(
    (sceneId: string, local: Partial<SceneWithTitles>, fields: SceneFields) => {
      const scene = dataRef.current.scenes.find((s) => s.id === sceneId);
      const bookId = sceneBook(scene);
      if (!scene || !bookId) return;
      setData((d) => patchScene(d, sceneId, local));
      updateScene(projectId, bookId, scene.chapter_id, sceneId, fields).catch(() =>
        revertAfterFailure(),
      );
    },
    [projectId, sceneBook, revertAfterFailure],
  );

  // The scene shows last in its new chapter at once; the answer's number wins.
  const moveScene = useCallback(
    (sceneId: string, chapterId: string) => {
      setData((d) => placeSceneLast(moveSceneToChapter(d, sceneId, chapterId), sceneId));
      reparentScene(projectId, sceneId, chapterId)
        .then(({ scene }) => {
          if (scene) setData((d) => patchScene(d, sceneId, { sequence: scene.sequence }));
        })
        .catch(() => revertAfterFailure());
    },
    [projectId, revertAfterFailure],
  );

  const onDuplicateScene = useCallback(
    async (sceneId: string, direction: Direction, size?: { width: number; height: number }) => {
      if (duplicating.current) return;
      duplicating.current = true;
      cancelPendingSave(slotsRef.current);
      const before = dataRef.current;
      const source = before.scenes.find((s) => s.id === sceneId);
      const chapter = source && before.chapters.find((c) => c.id === source.chapter_id);
      if (!source || !chapter) {
        duplicating.current = false;
        return;
      }
      const list = livePositions();
      const listed = list.find((p) => p.entity_type === 'scene' && p.entity_id === sceneId);
      const x = listed?.x ?? 50;
      const y = listed?.y ?? 50;
      const width = size?.width || listed?.width || 240;
      const height = size?.height || listed?.height || 200;
      const at =
        direction === 'right'
          ? { x: x + width + 12, y }
          : direction === 'left'
            ? { x: x - width - 12, y }
            : direction === 'bottom'
              ? { x, y: y + height + 12 }
              : { x, y: y - height - 12 };
      const rect = { ...at, width, height };
      const handles = handleIdsForDirection(direction);
      const id = tempId();
      const copy: SceneWithTitles = {
        ...source,
        id,
        sequence: source.sequence + 1,
        status: source.status || 'draft',
        book_id: chapter.book_id,
      };
      setData((d) =>
        addDuplicatedScene(
          applyNodePositions(d, list),
          copy,
          rect,
          { fromId: sceneId, toId: id, ...handles },
          sceneId,
        ),
      );
      let newId: string;
      try {
        const { scene } = await createScene(projectId, chapter.book_id, chapter.id, {
          title: source.title,
          content: source.content,
          pov_character_id: source.pov_character_id,
          time_of_day: source.time_of_day,
          mood: source.mood,
          status: source.status || 'draft',
        });
        if (!scene?.id) throw new Error('No scene ID returned');
        newId = scene.id;
        setData((d) => replaceSceneId(d, id, newId));
      } catch (e) {
        console.error('Failed to create scene:', e);
        revertAfterFailure();
        return;
      } finally {
        duplicating.current = false;
      }
      try {
        await Promise.all([
          source.ai_summary
            ? updateScene(projectId, chapter.book_id, chapter.id, newId, {
                ai_summary: source.ai_summary,
              })
            : Promise.resolve(null),
          ...before.scene_characters
            .filter((l) => l.scene_id === sceneId)
            .map((l) => assignCharacterToScene(projectId, newId, l.character_id)),
          ...before.scene_places
            .filter((l) => l.scene_id === sceneId)
            .map((l) => assignPlaceToScene(projectId, newId, l.place_id)),
        ]);
        await saveCanvasConnections(projectId, [
          ...connectionsToInputs(before.connections),
          {
            from_type: 'scene',
            from_id: sceneId,
            to_type: 'scene',
            to_id: newId,
            connection_type: 'scene_to_scene',
            ...(handles.sourceHandle ? { source_handle: handles.sourceHandle } : {}),
            ...(handles.targetHandle ? { target_handle: handles.targetHandle } : {}),
          },
        ]);
        await savePositionsWith([], [id, newId]);
      } catch (e) {
        console.error('Background save failed after scene creation:', e);
        revertAfterFailure();
      }
    },
    [projectId, slotsRef, livePositions, savePositionsWith, revertAfterFailure],
  );

  const onConnectScenes = useCallback(
    async (sceneId: string, neighborId: string, direction: Direction) => {
      cancelPendingSave(slotsRef.current);
      const handles = handleIdsForDirection(direction);
      try {
        await saveCanvasConnections(projectId, [
          ...connectionsToInputs(dataRef.current.connections),
          {
            from_type: 'scene',
            from_id: sceneId,
            to_type: 'scene',
            to_id: neighborId,
            connection_type: 'scene_to_scene',
            ...(handles.sourceHandle ? { source_handle: handles.sourceHandle } : {}),
            ...(handles.targetHandle ? { target_handle: handles.targetHandle } : {}),
          },
        ]);
        await reloadCanvasData();
        suggestPerspectiveRef.current(sceneId, neighborId);
      } catch (e) {
        console.error('Failed to connect scenes:', e);
      }
    },
    [projectId, slotsRef, reloadCanvasData],
  );

  const onConnectToEmpty = useCallback(
    async (startNodeId: string, point: { x: number; y: number }) => {
      cancelPendingSave(slotsRef.current);
      const before = dataRef.current;
      const startId = splitNodeId(startNodeId).id;
      const start = before.scenes.find((s) => s.id === startId);
      const chapter = start && before.chapters.find((c) => c.id === start.chapter_id);
      if (!start || !chapter) return;
      const rect = { x: point.x - 120, y: point.y - 100, width: 240, height: 200 };
      const id = tempId();
      const local: SceneWithTitles = {
        ...start,
        id,
        title: 'New Scene',
        status: 'draft',
        content: null,
        ai_summary: null,
        mood: null,
        time_of_day: null,
        pov_character_id: null,
        image_url: null,
        word_count: 0,
        sequence: start.sequence + 1,
        book_id: chapter.book_id,
      };
      const list = livePositions();
      setData((d) =>
        addDuplicatedScene(
          applyNodePositions(d, list),
          local,
          rect,
          { fromId: startId, toId: id },
          startId,
        ),
      );
      let newId: string;
      try {
        const { scene } = await createScene(projectId, chapter.book_id, chapter.id, {
          title: 'New Scene',
          status: 'draft',
        });
        if (!scene?.id) throw new Error('No scene ID returned');
        newId = scene.id;
        setData((d) => replaceSceneId(d, id, newId));
      } catch (e) {
        console.error('Failed to create scene from edge drag:', e);
        revertAfterFailure();
        return;
      }
      try {
        await savePositionsWith([], [id, newId]);
        await saveCanvasConnections(projectId, [
          ...connectionsToInputs(before.connections),
          {
            from_type: 'scene',
            from_id: startId,
            to_type: 'scene',
            to_id: newId,
            connection_type: 'scene_to_scene',
          },
        ]);
      } catch (e) {
        console.error('Background save failed after edge-drag scene:', e);
        revertAfterFailure();
      }
    },
    [projectId, slotsRef, livePositions, savePositionsWith, revertAfterFailure],
  );

  const onNewConnection = useCallback(
    (source: string, target: string) => {
      if (!source.startsWith('scene:') || !target.startsWith('scene:')) return;
      suggestPerspectiveRef.current(splitNodeId(source).id, splitNodeId(target).id);
      connectionSave.current
        .then(() => reloadCanvasData())
        .catch(log('Failed to resequence after connection:'));
    },
    [reloadCanvasData],
  );

  const actions = useMemo<CanvasNodeActions>(
    () => ({
      onTitleEdit: (id, title) => editScene(id, { title }, { title }),
      onSummaryEdit: (id, value) =>
        editScene(id, { ai_summary: value || null }, { ai_summary: value || null }),
      onMoodEdit: (id, value) => editScene(id, { mood: value || null }, { mood: value || null }),
      onTimeOfDayEdit: (id, value) =>
        editScene(id, { time_of_day: value || null }, { time_of_day: value || null }),
      onStatusEdit: (id, status) => editScene(id, { status }, { status }),
      onChapterReassign: moveScene,
      onOpenInEditor: (sceneId) => outside.current.onOpenInEditor(sceneId),
      onDuplicateScene,
      onConnectScenes,
      onCyclePerspective: (sceneId) => {
        const ids = (dataRef.current.perspectives ?? [])
          .filter((p) => p.scene_id === sceneId)
          .map((p) => p.id);
        if (ids.length === 0) return;
        setActivePerspectives((current) => {
          const next = nextPerspective(ids, current[sceneId] ?? null);
          const copy = { ...current };
          if (next) copy[sceneId] = next;
          else delete copy[sceneId];
          return copy;
        });
      },
      onToggleCharacter: (sceneId, characterId, assign) => {
        setData((d) => setSceneCharacter(d, sceneId, characterId, assign));
        (assign ? assignCharacterToScene : unassignCharacterFromScene)(
          projectId,
          sceneId,
          characterId,
        ).catch(() => revertAfterFailure());
      },
      onTogglePlace: (sceneId, placeId, assign) => {
        setData((d) => setScenePlace(d, sceneId, placeId, assign));
        (assign ? assignPlaceToScene : unassignPlaceFromScene)(projectId, sceneId, placeId).catch(
          () => revertAfterFailure(),
        );
      },
      onUpdateNote: (noteId, fields) =>
        window.dispatchEvent(new CustomEvent(NOTE_UPDATE_EVENT, { detail: { noteId, ...fields } })),
      onUpdateFrame: (frameId, fields) =>
        window.dispatchEvent(
          new CustomEvent(FRAME_UPDATE_EVENT, { detail: { frameId, ...fields } }),
        ),
      onUndoCapture: () => pushUndo('move'),
    }),
    [
      projectId,
      editScene,
      moveScene,
      revertAfterFailure,
      onDuplicateScene,
      onConnectScenes,
      pushUndo,
    ],
  );

  // ---- Sidebar callbacks (the sidebar panels call these) -------------------------

  const onCreateEntity = useCallback(
    async (kind: string, name: string, parentId?: string) => {
      const state = dataRef.current;
      try {
        if (kind === 'characters') {
          const { character } = await createCharacter(projectId, { name });
          setData((d) => ({ ...d, characters: [...d.characters, character] }));
          setRequestPanel('characters');
        } else if (kind === 'places') {
          const { place } = await createPlace(projectId, { name });
          setData((d) => ({ ...d, places: [...d.places, place] }));
          setRequestPanel('places');
        } else if (kind === 'books') {
          const { book } = await createBook(projectId, { title: name });
          setData((d) => ({ ...d, books: [...d.books, book] }));
          setRequestPanel('tree');
        } else if (kind === 'chapters') {
          const bookId = parentId ?? state.books[0]?.id;
          if (!bookId) return;
          const { chapter } = await createChapter(projectId, bookId, { title: name });
          setData((d) => ({ ...d, chapters: [...d.chapters, chapter] }));
          setRequestPanel('tree');
        } else if (kind === 'scenes') {
          const chapter = state.chapters.find((c) => c.id === parentId) ?? state.chapters[0];
          const bookId = chapter?.book_id ?? state.books[0]?.id;
          if (!chapter || !bookId) return;
          const { scene } = await createScene(projectId, bookId, chapter.id, { title: name });
          setData((d) => ({ ...d, scenes: [...d.scenes, scene] }));
          setRequestPanel('tree');
        }
      } catch (e) {
        console.error('Failed to create entity:', e);
      }
    },
    [projectId],
  );

  const onDeleteCharacter = useCallback(
    (characterId: string) => {
      setData((d) => ({
        ...d,
        characters: d.characters.filter((c) => c.id !== characterId),
        scene_characters: d.scene_characters.filter((l) => l.character_id !== characterId),
        positions: d.positions.filter(
          (p) => !(p.entity_type === 'character' && p.entity_id === characterId),
        ),
      }));
      deleteCharacter(projectId, characterId).catch(() => reloadCanvasData().catch(() => {}));
    },
    [projectId, reloadCanvasData],
  );

  const onDeletePlace = useCallback(
    (placeId: string) => {
      setData((d) => ({
        ...d,
        places: d.places.filter((p) => p.id !== placeId),
        scene_places: d.scene_places.filter((l) => l.place_id !== placeId),
        positions: d.positions.filter(
          (p) => !(p.entity_type === 'place' && p.entity_id === placeId),
        ),
      }));
      deletePlace(projectId, placeId).catch(() => reloadCanvasData().catch(() => {}));
    },
    [projectId, reloadCanvasData],
  );

  const onReparent = useCallback(
    (movedKey: string, type: 'scene' | 'chapter', targetKey: string) => {
      const moved = splitNodeId(movedKey).id;
      const target = splitNodeId(targetKey).id;
      if (type === 'scene') {
        moveScene(moved, target);
      } else {
        setData((d) => moveChapterToBook(d, moved, target));
        reparentChapter(projectId, moved, target).catch(() => revertAfterFailure());
      }
    },
    [projectId, revertAfterFailure, moveScene],
  );

  const onReorderScenes = useCallback(
    (chapterId: string, sceneIds: string[]) => {
      const order = new Map(sceneIds.map((id, i) => [id, i + 1]));
      setData((d) => ({
        ...d,
        scenes: d.scenes.map((s) => (order.has(s.id) ? { ...s, sequence: order.get(s.id)! } : s)),
      }));
      resequenceChapterScenes(
        projectId,
        chapterId,
        sceneIds.map((id, i) => ({ scene_id: id, sequence: i + 1 })),
      ).catch(() => revertAfterFailure());
    },
    [projectId, revertAfterFailure],
  );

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

  const setSnapFlag = (on: boolean) => {
    setSnap(on);
    saveSnap(projectId, on);
  };
  const setDisplaySettings = (settings: DisplaySettings) => {
    setDisplay(settings);
    saveDisplaySettings(projectId, settings);
  };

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
      {dialog?.kind === 'character' && (
        <CharacterModal
          projectId={projectId}
          characterId={dialog.id}
          characters={data.characters}
          onClose={() => setDialog(null)}
          onSaved={dialogSaved}
        />
      )}
      {dialog?.kind === 'place' && (
        <PlaceModal
          projectId={projectId}
          placeId={dialog.id}
          onClose={() => setDialog(null)}
          onSaved={dialogSaved}
        />
      )}
      {dialog?.kind === 'book' && (
        <BookModal
          projectId={projectId}
          bookId={dialog.bookId}
          onClose={() => setDialog(null)}
          onSaved={dialogSaved}
        />
      )}
      {dialog?.kind === 'chapter' && (
        <ChapterModal
          projectId={projectId}
          bookId={dialog.bookId}
          chapterId={dialog.chapterId}
          onClose={() => setDialog(null)}
          onSaved={dialogSaved}
        />
      )}
      {dialog?.kind === 'scene' && (
        <SceneModal
          projectId={projectId}
          bookId={dialog.bookId}
          chapterId={dialog.chapterId}
          sceneId={dialog.sceneId}
          characters={data.characters}
          places={data.places}
          sceneCharacters={data.scene_characters}
          scenePlaces={data.scene_places}
          onClose={() => setDialog(null)}
          onSaved={dialogSaved}
        />
      )}
      {extras.overlays}
      <CanvasToast text={toast} />
    </div>
  );
}
