// What the toolbar's panels call: creating a record by name, deleting a
// character or place, and moving or reordering in the story tree.
import { useCallback } from 'react';
import {
  createBook,
  createChapter,
  createCharacter,
  createPlace,
  createScene,
  deleteCharacter,
  deletePlace,
  reparentChapter,
  resequenceChapterScenes,
} from '../shell/commands';
import { splitNodeId } from './canvasModel';
import { moveChapterToBook, patchChapter } from './canvasState';
import type { PanelId } from './CanvasToolbar';
import type { CanvasRecords } from './useCanvasRecords';
import type { SceneEditing } from './useSceneEditing';

export interface SidebarActions {
  onCreateEntity: (kind: string, name: string, parentId?: string) => Promise<void>;
  onDeleteCharacter: (characterId: string) => void;
  onDeletePlace: (placeId: string) => void;
  onReparent: (movedKey: string, type: 'scene' | 'chapter', targetKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
}

export function useSidebarActions(
  records: CanvasRecords,
  { moveScene }: SceneEditing,
  /** Shows the panel that lists a new record. */
  setRequestPanel: (panel: PanelId) => void,
): SidebarActions {
  const { projectId, setData, dataRef, reloadCanvasData, revertAfterFailure } = records;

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
    [dataRef, projectId, setData, setRequestPanel],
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
    [projectId, reloadCanvasData, setData],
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
    [projectId, reloadCanvasData, setData],
  );

  const onReparent = useCallback(
    (movedKey: string, type: 'scene' | 'chapter', targetKey: string) => {
      const moved = splitNodeId(movedKey).id;
      const target = splitNodeId(targetKey).id;
      if (type === 'scene') {
        moveScene(moved, target);
      } else {
        // The chapter shows last in its new book at once; the answer's number wins.
        setData((d) => moveChapterToBook(d, moved, target));
        reparentChapter(projectId, moved, target)
          .then(({ chapter }) => {
            if (chapter) setData((d) => patchChapter(d, moved, { sequence: chapter.sequence }));
          })
          .catch(() => revertAfterFailure());
      }
    },
    [moveScene, setData, projectId, revertAfterFailure],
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
    [projectId, revertAfterFailure, setData],
  );

  return { onCreateEntity, onDeleteCharacter, onDeletePlace, onReparent, onReorderScenes };
}
