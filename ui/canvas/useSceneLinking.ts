// The actions that link a scene to another: a linked copy beside it, a new
// scene where a link was dragged to empty board, a link to a neighbour, and a
// link drawn on the board. Each may offer to add a perspective.
import { useCallback, useRef, type RefObject } from 'react';
import {
  assignCharacterToScene,
  assignPlaceToScene,
  createScene,
  saveCanvasConnections,
  updateScene,
} from '../shell/commands';
import type { SceneWithTitles } from '../shell/records';
import { splitNodeId } from './canvasModel';
import { addDuplicatedScene, applyNodePositions, tempId } from './canvasState';
import { recordNotCreated, renameRecord } from './recordRenames';
import { connectionsToInputs, handleIdsForDirection } from './links';
import { cancelPendingSave } from './canvasSlots';
import type { Direction } from './geometry';
import type { CanvasNodeActions } from './canvasContexts';
import type { CanvasRecords } from './useCanvasRecords';
import type { LayoutSaving } from './useLayoutSaving';
import { log } from './failureLog';

// The two node actions keep the signatures the nodes call them with.
export interface SceneLinking extends Pick<
  CanvasNodeActions,
  'onDuplicateScene' | 'onConnectScenes'
> {
  onConnectToEmpty: (startNodeId: string, point: { x: number; y: number }) => Promise<void>;
  onNewConnection: (source: string, target: string) => void;
}

export function useSceneLinking(
  records: CanvasRecords,
  layout: LayoutSaving,
  suggestPerspectiveRef: RefObject<(source: string, target: string) => void>,
): SceneLinking {
  const { projectId, setData, dataRef, reloadCanvasData, revertAfterFailure } = records;
  const { slotsRef, livePositions, savePositionsWith, connectionSave } = layout;
  const duplicating = useRef(false);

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
        renameRecord(setData, 'scene', id, newId);
      } catch (e) {
        recordNotCreated(id);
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
    [slotsRef, dataRef, livePositions, setData, projectId, revertAfterFailure, savePositionsWith],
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
    [slotsRef, projectId, dataRef, reloadCanvasData, suggestPerspectiveRef],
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
        renameRecord(setData, 'scene', id, newId);
      } catch (e) {
        recordNotCreated(id);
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
    [slotsRef, dataRef, livePositions, setData, projectId, revertAfterFailure, savePositionsWith],
  );

  const onNewConnection = useCallback(
    (source: string, target: string) => {
      if (!source.startsWith('scene:') || !target.startsWith('scene:')) return;
      suggestPerspectiveRef.current(splitNodeId(source).id, splitNodeId(target).id);
      connectionSave.current
        .then(() => reloadCanvasData())
        .catch(log('Failed to resequence after connection:'));
    },
    [connectionSave, reloadCanvasData, suggestPerspectiveRef],
  );

  return { onDuplicateScene, onConnectScenes, onConnectToEmpty, onNewConnection };
}
