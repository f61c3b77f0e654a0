// Undo (Ctrl/Cmd+Z), copy, cut and paste of notes, frames and scenes on the
// canvas. Undo puts back a deep copy of the state taken before the action and
// re-creates or deletes the records involved; the undo generation stops any
// background work that an undo has overtaken.
import {
  useCallback,
  useEffect,
  useRef,
  type Dispatch,
  type RefObject,
  type SetStateAction,
} from 'react';
import {
  assignCharacterToScene,
  assignPlaceToScene,
  createFrame,
  createNote,
  createScene,
  deleteFrame,
  deleteNote,
  deleteScene,
  fetchCanvasData,
  getScene,
  isSceneGone,
  resequenceChapterScenes,
  saveCanvasConnections,
  updateScene,
} from '../shell/commands';
import type { CanvasData, Frame, Note, PositionInput, SceneWithTitles } from '../shell/records';
import { splitNodeId, toPositionInputs, type CanvasNode } from './canvasModel';
import {
  addFrame,
  addNote,
  addPastedScene,
  applyNodePositions,
  patchScene,
  tempId,
} from './canvasState';
import { onRecordRenamed, recordNotCreated, renameRecord } from './recordRenames';
import { cancelPendingSave, type CanvasSlots } from './canvasSlots';
import { storePositions } from './positionSaving';
import { connectionsToInputs } from './links';
import { modeForKeys } from '../shell/modes';
import { saveWaiting } from '../shell/waitingSaves';
import {
  isTextTarget,
  makeClipboard,
  pasteBase,
  pushEntry,
  renameInEntries,
  snapshotState,
  hasWorkOnIt,
  withoutRecordsGoneSince,
  withRecordPutBack,
  withRecordsAsTheyAreNow,
  wordsOf,
  writtenInSince,
  type ClipboardItem,
  type PasteRecord,
  type UndoAction,
  type UndoEntry,
} from './undoStack';

export interface CanvasUndoOptions {
  data: CanvasData;
  setData: Dispatch<SetStateAction<CanvasData>>;
  projectId: string;
  slots: RefObject<CanvasSlots>;
  deleteNodes: (nodeIds: string[]) => void;
  /** The board must show the snapshot's positions. */
  onRestored: () => void;
  /** Tells the author something the undo did not do. */
  showToast: (text: string) => void;
  active: boolean;
}

export const PASTE_KEPT_TEXT = 'A pasted copy written in since the paste was kept';

function positionItem(
  kind: string,
  id: string,
  x: number,
  y: number,
  width: number,
  height: number,
  collapsed = false,
): PositionInput {
  return { entity_type: kind, entity_id: id, x, y, width, height, collapsed };
}

// A copy the undo took away: deleted from the store under its stored id.
function deletePasted(projectId: string, record: PasteRecord, realId: string) {
  const done =
    record.type === 'note'
      ? deleteNote(projectId, realId)
      : record.type === 'frame'
        ? deleteFrame(projectId, realId)
        : deleteScene(projectId, record.bookId ?? '', record.chapterId ?? '', realId);
  done.catch(() => {});
}

/**
 * Whether the author has written in a pasted copy since the paste: a scene is
 * read from the store once every waiting save (Write's last words in it) has
 * gone out, and one the board shows perspectives of holds their words too; a
 * note or frame is as the board holds it. A copy that cannot be
 * checked counts as written in: it is kept rather than deleted unseen.
 * `savesStored` sends the waiting saves once for all the copies of one undo.
 */
async function pastedCopyWrittenIn(
  record: PasteRecord,
  realId: string,
  before: CanvasData,
  savesStored: () => Promise<boolean>,
): Promise<boolean> {
  const made = record.made;
  if (!made) return true;
  if (record.type === 'note') {
    const note = (before.notes ?? []).find((n) => n.id === realId);
    return note !== undefined && writtenInSince(made, wordsOf(note));
  }
  if (record.type === 'frame') {
    const frame = (before.frames ?? []).find((f) => f.id === realId);
    return frame !== undefined && writtenInSince(made, wordsOf(frame));
  }
  if (hasWorkOnIt(before, realId) || !(await savesStored())) return true;
  try {
    const { scene } = await getScene('', record.bookId ?? '', record.chapterId ?? '', realId);
    return writtenInSince(made, wordsOf(scene));
  } catch (e) {
    return !isSceneGone(e);
  }
}

export function useCanvasUndo({
  data,
  setData,
  projectId,
  slots,
  deleteNodes,
  onRestored,
  showToast,
  active,
}: CanvasUndoOptions) {
  const stack = useRef<UndoEntry[]>([]);
  const clipboard = useRef<ClipboardItem[]>([]);
  const pasteCount = useRef(0);
  const pastePoint = useRef<{ x: number; y: number } | null>(null);
  const remembered = useRef<string[]>([]);
  const current = useRef<string[]>([]);
  const generation = useRef(0);
  const dataRef = useRef(data);
  const options = useRef({ deleteNodes, onRestored, showToast, active, setData });
  useEffect(() => {
    dataRef.current = data;
    options.current = { deleteNodes, onRestored, showToast, active, setData };
  });

  const live = useCallback(() => toPositionInputs(slots.current.liveNodes), [slots]);

  // An entry restores records as they are now: one renamed since it was taken
  // comes back under its new id, never under one that names nothing stored.
  useEffect(
    () =>
      onRecordRenamed((kind, oldId, newId) => {
        stack.current = renameInEntries(stack.current, kind, oldId, newId);
      }),
    [],
  );

  const pushUndo = useCallback(
    (action: UndoAction = 'delete', deletedNodeIds: string[] = []): UndoEntry => {
      const entry: UndoEntry = {
        snapshot: snapshotState(dataRef.current, slots.current.liveNodes),
        action,
        pasteRecords: [],
        deletedNodeIds,
      };
      stack.current = pushEntry(stack.current, entry);
      return entry;
    },
    [slots],
  );

  const handleSelectionChanged = useCallback((ids: string[]) => {
    current.current = ids;
    if (ids.length > 0) remembered.current = ids;
  }, []);

  const handlePaneClick = useCallback((point: { x: number; y: number }) => {
    pastePoint.current = point;
  }, []);

  // Re-creates the deleted notes, frames and scenes under new ids, then stores
  // the positions and links of everything the snapshot brought back in one save
  // each: parallel saves of one item apiece would drop each other's items, and the
  // links the board dropped with the nodes must be stored again too.
  const restoreDeleted = useCallback(
    async (entry: UndoEntry, gen: number) => {
      const snapshot = entry.snapshot;
      const positionOf = (kind: string, id: string) =>
        snapshot.positions.find((p) => p.entity_type === kind && p.entity_id === id);
      const recreate = async (kind: string, id: string): Promise<string | undefined> => {
        if (kind === 'note' || kind === 'frame') {
          const old =
            kind === 'note'
              ? (snapshot.notes ?? []).find((n) => n.id === id)
              : (snapshot.frames ?? []).find((f) => f.id === id);
          if (!old) return undefined;
          const newId =
            kind === 'note'
              ? (
                  await createNote(projectId, {
                    title: old.title,
                    content: (old as Note).content,
                    color: old.color,
                  })
                ).note?.id
              : (await createFrame(projectId, { title: old.title, color: old.color })).frame?.id;
          if (!newId) return undefined;
          // Stored now: whatever shows or holds the old id takes the new one, even
          // after a later undo.
          renameRecord(options.current.setData, kind, id, newId);
          return generation.current === gen ? newId : undefined;
        }
        if (kind !== 'scene') return id;
        const old = snapshot.scenes.find((s) => s.id === id);
        const chapter = old && snapshot.chapters.find((c) => c.id === old.chapter_id);
        if (!old || !chapter) return undefined;
        const { scene } = await createScene(projectId, chapter.book_id, chapter.id, {
          title: old.title,
          content: old.content,
          pov_character_id: old.pov_character_id,
          time_of_day: old.time_of_day,
          mood: old.mood,
          status: old.status || 'draft',
        });
        const newId = scene?.id;
        if (!newId) return undefined;
        renameRecord(options.current.setData, 'scene', id, newId);
        await Promise.all([
          // A new scene is stored last in its chapter; the board shows it back in
          // its old place, so the store takes that place too. Deleting left the
          // old number free.
          resequenceChapterScenes(projectId, chapter.id, [
            { scene_id: newId, sequence: old.sequence },
          ]).catch(() => {}),
          ...snapshot.scene_characters
            .filter((l) => l.scene_id === id)
            .map((l) => assignCharacterToScene(projectId, newId, l.character_id)),
          ...snapshot.scene_places
            .filter((l) => l.scene_id === id)
            .map((l) => assignPlaceToScene(projectId, newId, l.place_id)),
        ]);
        if (old.ai_summary) {
          await updateScene(projectId, chapter.book_id, chapter.id, newId, {
            ai_summary: old.ai_summary,
          }).catch(() => {});
        }
        return generation.current === gen ? newId : undefined;
      };

      const renamed = new Map<string, string>();
      const lost = new Set<string>();
      await Promise.all(
        entry.deletedNodeIds.map(async (nodeId) => {
          const { kind, id } = splitNodeId(nodeId);
          try {
            const newId = await recreate(kind, id);
            if (newId) renamed.set(nodeId, `${kind}:${newId}`);
            else lost.add(nodeId);
          } catch (e) {
            lost.add(nodeId);
            console.error('Failed to re-create ' + kind + ' on undo:', e);
          }
        }),
      );
      if (generation.current !== gen) return;
      const items: PositionInput[] = [];
      for (const [oldNodeId, newNodeId] of renamed) {
        const old = splitNodeId(oldNodeId);
        const pos = positionOf(old.kind, old.id);
        if (pos && oldNodeId !== newNodeId)
          items.push(
            positionItem(
              old.kind,
              splitNodeId(newNodeId).id,
              pos.x,
              pos.y,
              pos.width,
              pos.height,
              old.kind === 'scene' ? pos.collapsed : false,
            ),
          );
      }
      const renameEnd = (kind: string, id: string) =>
        splitNodeId(renamed.get(`${kind}:${id}`) ?? `${kind}:${id}`).id;
      const links = snapshot.connections
        .filter(
          (c) => !lost.has(`${c.from_type}:${c.from_id}`) && !lost.has(`${c.to_type}:${c.to_id}`),
        )
        .map((c) => ({
          ...c,
          from_id: renameEnd(c.from_type, c.from_id),
          to_id: renameEnd(c.to_type, c.to_id),
        }));
      await Promise.all([
        storePositions(projectId, [
          ...live()
            .filter((p) => !lost.has(`${p.entity_type}:${p.entity_id}`))
            .map((p) => ({ ...p, entity_id: renameEnd(p.entity_type, p.entity_id) })),
          ...items,
        ]),
        saveCanvasConnections(projectId, connectionsToInputs(links)),
      ]).catch((e) => console.error('Failed to store the restored layout on undo:', e));
    },
    [projectId, live],
  );

  // A copy the author has written in since the paste holds words of theirs: the
  // undo keeps it on the board and in the store, and says so.
  const takeBackPasted = useCallback(
    async (
      record: PasteRecord,
      realId: string,
      before: CanvasData,
      savesStored: () => Promise<boolean>,
    ) => {
      if (!(await pastedCopyWrittenIn(record, realId, before, savesStored))) {
        deletePasted(projectId, record, realId);
        return;
      }
      options.current.setData((d) => withRecordPutBack(d, before, record.type, realId));
      options.current.showToast(PASTE_KEPT_TEXT);
    },
    [projectId],
  );

  const undo = useCallback(() => {
    const entry = stack.current.pop();
    if (!entry) return;
    const gen = ++generation.current;
    cancelPendingSave(slots.current);
    const recreated = entry.action === 'delete' ? entry.deletedNodeIds : [];
    const snapshot = withRecordsAsTheyAreNow(
      withoutRecordsGoneSince(entry.snapshot, dataRef.current, recreated),
      dataRef.current,
    );
    const before = dataRef.current;
    options.current.setData(structuredClone(snapshot));
    options.current.onRestored();
    if (entry.action === 'paste') {
      let stored: Promise<boolean> | null = null;
      const savesStored = () => (stored ??= saveWaiting());
      for (const record of entry.pasteRecords) {
        record.undone = true;
        if (record.realId) void takeBackPasted(record, record.realId, before, savesStored);
      }
    } else if (entry.action === 'move') {
      setTimeout(() => {
        if (generation.current !== gen) return;
        storePositions(projectId, toPositionInputs(slots.current.liveNodes)).catch(() => {});
      }, 50);
    } else {
      void restoreDeleted(entry, gen);
    }
  }, [projectId, slots, restoreDeleted, takeBackPasted]);

  const copy = useCallback(() => {
    const items = makeClipboard(remembered.current, slots.current.liveNodes, dataRef.current);
    if (items.length === 0) return;
    clipboard.current = items;
    pasteCount.current = 0;
  }, [slots]);

  const cut = useCallback(() => {
    const ids = current.current;
    if (ids.length === 0) return;
    remembered.current = ids;
    copy();
    remembered.current = [];
    options.current.deleteNodes(ids);
  }, [copy]);

  const paste = useCallback(() => {
    const items = clipboard.current;
    if (items.length === 0) return;
    const n = ++pasteCount.current;
    const entry = pushUndo('paste');
    const gen = generation.current;
    const nodeNow = slots.current.liveNodes.find(
      (node: CanvasNode) => node.id === `${items[0].type}:${items[0].entityId}`,
    );
    const base = pasteBase(n, pastePoint.current, nodeNow ? nodeNow.position : null, items[0]);
    for (const item of items) {
      const rect = {
        x: base.x + item.relativePosition.x,
        y: base.y + item.relativePosition.y,
        width: item.width,
        height: item.height,
      };
      const temp = tempId();
      const stateNow = dataRef.current;
      let record: PasteRecord;
      if (item.type === 'scene') {
        const source = item.entity as SceneWithTitles;
        const chapter = stateNow.chapters.find((c) => c.id === source.chapter_id);
        if (!chapter) continue;
        record = {
          generation: gen,
          tempId: temp,
          realId: null,
          type: 'scene',
          bookId: chapter.book_id,
          chapterId: chapter.id,
        };
        const local: SceneWithTitles = {
          ...source,
          id: temp,
          title: `${source.title} (copy)`,
          sequence: source.sequence + 1,
          status: source.status || 'draft',
          book_id: chapter.book_id,
        };
        options.current.setData((d) =>
          addPastedScene(applyNodePositions(d, live()), local, rect, source.id),
        );
      } else {
        record = { generation: gen, tempId: temp, realId: null, type: item.type };
        if (item.type === 'note') {
          const local = { ...(item.entity as Note), id: temp };
          options.current.setData((d) => addNote(applyNodePositions(d, live()), local, rect));
        } else {
          const local = { ...(item.entity as Frame), id: temp };
          options.current.setData((d) => addFrame(applyNodePositions(d, live()), local, rect));
        }
      }
      entry.pasteRecords.push(record);
      const run = async () => {
        let realId: string | undefined;
        let storedSequence: number | undefined;
        if (item.type === 'note') {
          const old = item.entity as Note;
          const { note } = await createNote(projectId, {
            title: old.title,
            content: old.content,
            color: old.color,
          });
          realId = note?.id;
          // The board holds the copy as it was pasted.
          record.made = wordsOf(old);
        } else if (item.type === 'frame') {
          const old = item.entity as Frame;
          const { frame } = await createFrame(projectId, { title: old.title, color: old.color });
          realId = frame?.id;
          record.made = wordsOf(old);
        } else {
          const old = item.entity as SceneWithTitles;
          const { scene } = await createScene(
            projectId,
            record.bookId ?? '',
            record.chapterId ?? '',
            {
              title: `${old.title} (copy)`,
              content: old.content,
              pov_character_id: old.pov_character_id,
              time_of_day: old.time_of_day,
              mood: old.mood,
              status: old.status || 'draft',
            },
          );
          realId = scene?.id;
          if (!realId) throw new Error('No scene ID returned');
          storedSequence = scene.sequence;
          // As stored (the store's read is compared with it); the summary is
          // written next, as the paste's own words.
          record.made = { ...wordsOf(scene), summary: old.ai_summary ?? '' };
        }
        if (!realId) return;
        record.realId = realId;
        if (record.undone) return deletePasted(projectId, record, realId);
        if (generation.current !== gen) return;
        const newId = realId;
        renameRecord(options.current.setData, item.type, temp, newId);
        // The copy is stored last in its chapter: the stored number replaces the
        // one it was shown with until now.
        if (storedSequence !== undefined) {
          const sequence = storedSequence;
          options.current.setData((d) => patchScene(d, newId, { sequence }));
        }
        if (item.type === 'scene') {
          const old = item.entity as SceneWithTitles;
          const snapshot = dataRef.current;
          await Promise.all([
            old.ai_summary
              ? updateScene(projectId, record.bookId ?? '', record.chapterId ?? '', newId, {
                  ai_summary: old.ai_summary,
                })
              : Promise.resolve(null),
            ...snapshot.scene_characters
              .filter((l) => l.scene_id === old.id)
              .map((l) => assignCharacterToScene(projectId, newId, l.character_id)),
            ...snapshot.scene_places
              .filter((l) => l.scene_id === old.id)
              .map((l) => assignPlaceToScene(projectId, newId, l.place_id)),
          ]);
          if (generation.current !== gen) return;
        }
        const list = live().map((p) => (p.entity_id === temp ? { ...p, entity_id: newId } : p));
        await storePositions(projectId, [
          ...list,
          positionItem(item.type, newId, rect.x, rect.y, rect.width, rect.height),
        ]);
      };
      run().catch(async (e) => {
        recordNotCreated(temp);
        console.error(`Failed to paste ${item.type}:`, e);
        if (generation.current !== gen) return;
        try {
          const fresh = await fetchCanvasData(projectId);
          options.current.setData(fresh);
        } catch {
          // The state stays as it is; the next reload shows what was stored.
        }
      });
    }
  }, [projectId, slots, pushUndo, live]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!options.current.active || modeForKeys() !== 'plan') return;
      if (!(e.ctrlKey || e.metaKey) || isTextTarget(e.target)) return;
      const key = e.key.toLowerCase();
      if (key === 'z' && !e.shiftKey) {
        e.preventDefault();
        undo();
      } else if (key === 'c') {
        e.preventDefault();
        copy();
      } else if (key === 'x') {
        e.preventDefault();
        cut();
      } else if (key === 'v') {
        e.preventDefault();
        paste();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [undo, copy, cut, paste]);

  return { pushUndo, handleSelectionChanged, handlePaneClick };
}
