// What the board's nodes call (through CanvasNodeActionsContext): a scene
// card's field edits and buttons, its character and place toggles, and the
// edits of notes and frames, which those nodes then store themselves.
import { useMemo, type RefObject } from 'react';
import {
  assignCharacterToScene,
  assignPlaceToScene,
  unassignCharacterFromScene,
  unassignPlaceFromScene,
} from '../shell/commands';
import { setSceneCharacter, setScenePlace } from './canvasState';
import type { CanvasNodeActions } from './canvasContexts';
import { nextPerspective } from './sceneCardRules';
import { FRAME_UPDATE_EVENT } from './FrameNode';
import { NOTE_UPDATE_EVENT } from './NoteNode';
import type { UndoAction } from './undoStack';
import type { CanvasRecords } from './useCanvasRecords';
import type { SceneEditing } from './useSceneEditing';
import type { SceneLinking } from './useSceneLinking';

export function useNodeActions(
  records: CanvasRecords,
  { editScene, moveScene }: SceneEditing,
  { onDuplicateScene, onConnectScenes }: SceneLinking,
  pushUndo: (action: UndoAction) => void,
  outside: RefObject<{ onOpenInEditor: (sceneId: string) => void }>,
): CanvasNodeActions {
  const { projectId, setData, dataRef, setActivePerspectives, revertAfterFailure } = records;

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
      moveScene,
      onDuplicateScene,
      onConnectScenes,
      editScene,
      outside,
      dataRef,
      setActivePerspectives,
      setData,
      projectId,
      revertAfterFailure,
      pushUndo,
    ],
  );

  return actions;
}
