// Deleting one node's record: it leaves the copy at once and the store after.
// Characters, places and anchors only leave the board.
import { useCallback } from 'react';
import { deleteBook, deleteChapter, deleteFrame, deleteNote, deleteScene } from '../shell/commands';
import { splitNodeId } from './canvasModel';
import {
  removeBook,
  removeChapter,
  removeFrame,
  removeNote,
  removePosition,
  removeScene,
} from './canvasState';
import type { CanvasRecords } from './useCanvasRecords';
import { storedId } from './recordRenames';

/**
 * Sends the delete under the record's stored id: a record made on the board
 * whose create has not answered yet is deleted once it has (sent under its
 * temporary id, the delete would find nothing and the create land after it);
 * one never created has nothing to delete.
 */
function deleteStored(id: string, send: (stored: string) => Promise<unknown>): Promise<unknown> {
  return storedId(id).then(send, () => null);
}

export function useNodeDeleting(records: CanvasRecords): (nodeId: string) => void {
  const { projectId, setData, dataRef, revertAfterFailure } = records;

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
        deleteStored(id, (stored) =>
          deleteScene(projectId, bookId, scene.chapter_id, stored),
        ).catch(fail);
      } else if (kind === 'chapter') {
        const chapter = state.chapters.find((c) => c.id === id);
        setData((d) => removeChapter(d, id));
        deleteChapter(projectId, chapter?.book_id ?? '', id).catch(fail);
      } else if (kind === 'book') {
        setData((d) => removeBook(d, id));
        deleteBook(projectId, id).catch(fail);
      } else if (kind === 'note') {
        setData((d) => removeNote(d, id));
        deleteStored(id, (stored) => deleteNote(projectId, stored)).catch(fail);
      } else if (kind === 'frame') {
        setData((d) => removeFrame(d, id));
        deleteStored(id, (stored) => deleteFrame(projectId, stored)).catch(fail);
      } else {
        // Characters, places and anchors only leave the board; the next full
        // position save drops their rows.
        setData((d) => removePosition(d, kind, id));
      }
    },
    [dataRef, projectId, revertAfterFailure, setData],
  );

  return deleteOne;
}
