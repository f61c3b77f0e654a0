// Changes to one scene from its card or the tree: a field edit, and a move to
// another chapter.
import { useCallback } from 'react';
import { reparentScene, updateScene, type SceneFields } from '../shell/commands';
import { awaitSend } from '../shell/waitingSaves';
import type { SceneWithTitles } from '../shell/records';
import { moveSceneToChapter, patchScene, placeSceneLast } from './canvasState';
import type { CanvasRecords } from './useCanvasRecords';
import { currentId, storedId } from './recordRenames';

export interface SceneEditing {
  editScene: (sceneId: string, local: Partial<SceneWithTitles>, fields: SceneFields) => void;
  moveScene: (sceneId: string, chapterId: string) => void;
}

export function useSceneEditing(records: CanvasRecords): SceneEditing {
  const { projectId, setData, dataRef, revertAfterFailure } = records;

  const sceneBook = useCallback(
    (scene: SceneWithTitles | undefined) => {
      if (!scene) return undefined;
      return (
        scene.book_id ||
        dataRef.current.chapters.find((c) => c.id === scene.chapter_id)?.book_id ||
        undefined
      );
    },
    [dataRef],
  );

  const editScene = useCallback(
    (editedId: string, local: Partial<SceneWithTitles>, fields: SceneFields) => {
      // A card still on its way to the store takes the edit at once and sends it
      // under the stored id once its create has answered.
      const sceneId = currentId(editedId);
      const scene = dataRef.current.scenes.find((s) => s.id === sceneId);
      const bookId = sceneBook(scene);
      if (!scene || !bookId) return;
      setData((d) => patchScene(d, sceneId, local));
      // Write and Finalize show these fields too: a switch there waits for the answer.
      awaitSend(
        storedId(sceneId).then((stored) =>
          updateScene(projectId, bookId, scene.chapter_id, stored, fields),
        ),
      ).catch(() => revertAfterFailure());
    },
    [dataRef, sceneBook, setData, projectId, revertAfterFailure],
  );

  // The scene shows last in its new chapter at once; the answer's number wins. A
  // card still on its way to the store moves once its create has answered (sent
  // under its temporary id, the move found nothing and the board took it back).
  const moveScene = useCallback(
    (movedId: string, chapterId: string) => {
      const sceneId = currentId(movedId);
      setData((d) => placeSceneLast(moveSceneToChapter(d, sceneId, chapterId), sceneId));
      awaitSend(storedId(sceneId).then((stored) => reparentScene(projectId, stored, chapterId)))
        .then(({ scene }) => {
          if (scene)
            setData((d) => patchScene(d, currentId(sceneId), { sequence: scene.sequence }));
        })
        .catch(() => revertAfterFailure());
    },
    [projectId, revertAfterFailure, setData],
  );

  return { editScene, moveScene };
}
