// Creating notes and frames (at the board's centre, or where one was dropped)
// and storing the edits the note and frame nodes announce. A new record shows
// at once under a temporary id, which the stored id then replaces.
import { useCallback, useEffect } from 'react';
import { createFrame, createNote, updateFrame, updateNote } from '../shell/commands';
import type { Frame, Note } from '../shell/records';
import {
  addFrame,
  addNote,
  applyNodePositions,
  patchFrame,
  patchNote,
  tempId,
  type Rect,
} from './canvasState';
import { FRAME_UPDATE_EVENT } from './FrameNode';
import { NOTE_UPDATE_EVENT } from './NoteNode';
import type { CanvasRecords } from './useCanvasRecords';
import type { LayoutSaving } from './useLayoutSaving';
import { log } from './failureLog';
import { currentId, recordNotCreated, renameRecord, storedId } from './recordRenames';

export interface NoteAndFrameActions {
  createNoteAt: (point: { x: number; y: number }, color: string, failure: string) => Promise<void>;
  createFrameAt: (
    topLeft: { x: number; y: number },
    size: { width: number; height: number },
  ) => Promise<void>;
  onCreateNote: (color?: string) => void;
  onCreateFrame: (size?: { width: number; height: number }) => void;
}

export function useNoteAndFrameActions(
  records: CanvasRecords,
  layout: LayoutSaving,
): NoteAndFrameActions {
  const { projectId, setData, revertAfterFailure } = records;
  const { slotsRef, livePositions, savePositionsWith } = layout;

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
          recordNotCreated(id);
          revertAfterFailure();
          return;
        }
        renameRecord(setData, 'note', id, note.id);
        savePositionsWith(
          [{ entity_type: 'note', entity_id: note.id, ...rect, collapsed: false }],
          [id, note.id],
        ).catch(log('Failed to save canvas positions:'));
      } catch (e) {
        recordNotCreated(id);
        console.error(failure, e);
        revertAfterFailure();
      }
    },
    [projectId, livePositions, setData, savePositionsWith, revertAfterFailure],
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
          recordNotCreated(id);
          revertAfterFailure();
          return;
        }
        renameRecord(setData, 'frame', id, frame.id);
        savePositionsWith(
          [{ entity_type: 'frame', entity_id: frame.id, ...rect, collapsed: false }],
          [id, frame.id],
        ).catch(log('Failed to save canvas positions:'));
      } catch (e) {
        recordNotCreated(id);
        console.error('Failed to create frame:', e);
        revertAfterFailure();
      }
    },
    [projectId, livePositions, setData, savePositionsWith, revertAfterFailure],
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
      // A note still on its way to the store takes the edit at once and sends it
      // under the stored id once its create has answered.
      const noteId = currentId(detail.noteId);
      setData((d) => patchNote(d, noteId, fields));
      storedId(noteId)
        .then((stored) => updateNote(projectId, stored, fields))
        .catch(() => revertAfterFailure());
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
      const frameId = currentId(detail.frameId);
      setData((d) => patchFrame(d, frameId, fields));
      storedId(frameId)
        .then((stored) => updateFrame(projectId, stored, fields))
        .catch(() => revertAfterFailure());
    };
    window.addEventListener(NOTE_UPDATE_EVENT, onNote);
    window.addEventListener(FRAME_UPDATE_EVENT, onFrame);
    return () => {
      window.removeEventListener(NOTE_UPDATE_EVENT, onNote);
      window.removeEventListener(FRAME_UPDATE_EVENT, onFrame);
    };
  }, [projectId, revertAfterFailure, setData]);

  return { createNoteAt, createFrameAt, onCreateNote, onCreateFrame };
}
