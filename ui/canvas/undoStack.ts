// The undo stack and clipboard arithmetic of the canvas, kept apart from React so
// that the limits and the paste geometry can be checked on their own.
import type { CanvasData } from '../shell/records';
import {
  applyNodePositions,
  removeBook,
  removeChapter,
  removeFrame,
  removeNote,
  removeScene,
  replaceFrameId,
  replaceNoteId,
  replaceSceneId,
} from './canvasState';
import { toPositionInputs, type CanvasNode } from './canvasModel';

export type UndoAction = 'delete' | 'paste' | 'move';

export interface PasteRecord {
  generation: number;
  tempId: string;
  realId: string | null;
  /** The paste was undone: a create that answers later is deleted at once. */
  undone?: boolean;
  type: 'note' | 'frame' | 'scene';
  bookId?: string;
  chapterId?: string;
  /** The words the copy was stored with, once its create has answered. */
  made?: PastedWords;
}

/** The words a pasted copy holds: an undo takes the copy back only while they are unchanged. */
export interface PastedWords {
  title: string;
  content: string;
  summary: string;
}

/** What a record holds now, in the words a paste gave it (a missing text is the empty one). */
export function wordsOf(record: {
  title?: string | null;
  content?: string | null;
  ai_summary?: string | null;
}): PastedWords {
  return {
    title: record.title ?? '',
    content: record.content ?? '',
    summary: record.ai_summary ?? '',
  };
}

/** True when the author has changed a word of the copy since it was pasted. */
export function writtenInSince(made: PastedWords, now: PastedWords): boolean {
  return made.title !== now.title || made.content !== now.content || made.summary !== now.summary;
}

/** True when the board holds work of the author's on a pasted scene beyond its own words: a perspective of it. */
export function hasWorkOnIt(state: CanvasData, sceneId: string): boolean {
  return (state.perspectives ?? []).some((p) => p.scene_id === sceneId);
}

/**
 * The state with a pasted record put back as `before` showed it, with its place,
 * its cast and the links between it and what the state still holds: an undo that
 * keeps a copy the author has written in leaves it on the board.
 */
export function withRecordPutBack(
  state: CanvasData,
  before: CanvasData,
  kind: 'note' | 'frame' | 'scene',
  id: string,
): CanvasData {
  const listed: { id: string }[] | undefined =
    kind === 'note' ? state.notes : kind === 'frame' ? state.frames : state.scenes;
  if ((listed ?? []).some((r) => r.id === id)) return state;
  const records: Record<string, { id: string }[] | undefined> = {
    book: state.books,
    chapter: state.chapters,
    scene: state.scenes,
    character: state.characters,
    place: state.places,
    note: state.notes,
    frame: state.frames,
  };
  const shown = (type: string, recordId: string) =>
    (type === kind && recordId === id) ||
    (records[type]
      ? (records[type] ?? []).some((r) => r.id === recordId)
      : state.positions.some((p) => p.entity_type === type && p.entity_id === recordId));
  const out: CanvasData = {
    ...state,
    positions: [
      ...state.positions,
      ...before.positions.filter((p) => p.entity_type === kind && p.entity_id === id),
    ],
    connections: [
      ...state.connections,
      ...before.connections.filter(
        (c) =>
          ((c.from_type === kind && c.from_id === id) || (c.to_type === kind && c.to_id === id)) &&
          shown(c.from_type, c.from_id) &&
          shown(c.to_type, c.to_id),
      ),
    ],
  };
  if (kind === 'note')
    return {
      ...out,
      notes: [...(state.notes ?? []), ...(before.notes ?? []).filter((n) => n.id === id)],
    };
  if (kind === 'frame')
    return {
      ...out,
      frames: [...(state.frames ?? []), ...(before.frames ?? []).filter((f) => f.id === id)],
    };
  const perspectives = (before.perspectives ?? []).filter((p) => p.scene_id === id);
  const ofPerspectives = new Set(perspectives.map((p) => p.id));
  return {
    ...out,
    scenes: [...state.scenes, ...before.scenes.filter((s) => s.id === id)],
    scene_characters: [
      ...state.scene_characters,
      ...before.scene_characters.filter((l) => l.scene_id === id),
    ],
    scene_places: [...state.scene_places, ...before.scene_places.filter((l) => l.scene_id === id)],
    perspectives: [...(state.perspectives ?? []), ...perspectives],
    perspective_characters: [
      ...(state.perspective_characters ?? []),
      ...(before.perspective_characters ?? []).filter((l) => ofPerspectives.has(l.perspective_id)),
    ],
    perspective_places: [
      ...(state.perspective_places ?? []),
      ...(before.perspective_places ?? []).filter((l) => ofPerspectives.has(l.perspective_id)),
    ],
  };
}

export interface UndoEntry {
  snapshot: CanvasData;
  action: UndoAction;
  pasteRecords: PasteRecord[];
  deletedNodeIds: string[];
}

export const UNDO_LIMIT = 30;

/** A deep copy of the state whose positions hold what the board shows now. */
export function snapshotState(data: CanvasData, liveNodes: CanvasNode[]): CanvasData {
  return structuredClone(applyNodePositions(data, toPositionInputs(liveNodes)));
}

const renameIn = {
  scene: replaceSceneId,
  note: replaceNoteId,
  frame: replaceFrameId,
};

/** The stack with a record renamed in every entry (its create answered, or an undo made it again). */
export function renameInEntries(
  stack: UndoEntry[],
  kind: 'scene' | 'note' | 'frame',
  oldId: string,
  newId: string,
): UndoEntry[] {
  const oldNode = `${kind}:${oldId}`;
  return stack.map((entry) => ({
    ...entry,
    snapshot: renameIn[kind](entry.snapshot, oldId, newId),
    deletedNodeIds: entry.deletedNodeIds.map((n) => (n === oldNode ? `${kind}:${newId}` : n)),
  }));
}

/**
 * A snapshot to restore, without the records that are no longer stored: those
 * deleted or merged away since it was taken (not in the state as it is now), but
 * for the ones the entry itself re-creates.
 */
export function withoutRecordsGoneSince(
  snapshot: CanvasData,
  now: CanvasData,
  recreated: string[],
): CanvasData {
  const keep = new Set(recreated);
  const gone = (kind: string, list: { id: string }[] | undefined, id: string) =>
    !keep.has(`${kind}:${id}`) && !(list ?? []).some((r) => r.id === id);
  let data = snapshot;
  for (const book of snapshot.books)
    if (gone('book', now.books, book.id)) data = removeBook(data, book.id);
  for (const chapter of data.chapters)
    if (gone('chapter', now.chapters, chapter.id)) data = removeChapter(data, chapter.id);
  for (const scene of data.scenes)
    if (gone('scene', now.scenes, scene.id)) data = removeScene(data, scene.id);
  for (const note of data.notes ?? [])
    if (gone('note', now.notes, note.id)) data = removeNote(data, note.id);
  for (const frame of data.frames ?? [])
    if (gone('frame', now.frames, frame.id)) data = removeFrame(data, frame.id);
  return data;
}

export function pushEntry(stack: UndoEntry[], entry: UndoEntry): UndoEntry[] {
  const next = [...stack, entry];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}

export interface ClipboardItem {
  type: 'note' | 'frame' | 'scene';
  entityId: string;
  entity: unknown;
  relativePosition: { x: number; y: number };
  absolutePosition: { x: number; y: number };
  width: number;
  height: number;
}

function numeric(value: unknown): number | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const n = parseFloat(value);
    if (Number.isFinite(n)) return n;
  }
  return undefined;
}

/** Clipboard items for the copyable nodes among the selection, in selection order. */
export function makeClipboard(
  selection: string[],
  nodes: CanvasNode[],
  data: CanvasData,
): ClipboardItem[] {
  const picked: { node: CanvasNode; type: ClipboardItem['type']; entity: unknown }[] = [];
  for (const id of selection) {
    const node = nodes.find((n) => n.id === id);
    if (!node) continue;
    const at = id.indexOf(':');
    const kind = id.slice(0, at);
    const recordId = id.slice(at + 1);
    let entity: unknown;
    if (kind === 'note') entity = (data.notes ?? []).find((n) => n.id === recordId);
    else if (kind === 'frame') entity = (data.frames ?? []).find((f) => f.id === recordId);
    else if (kind === 'scene') entity = data.scenes.find((s) => s.id === recordId);
    else continue;
    if (!entity) continue;
    picked.push({ node, type: kind as ClipboardItem['type'], entity });
  }
  if (picked.length === 0) return [];
  const minX = Math.min(...picked.map((p) => p.node.position.x));
  const minY = Math.min(...picked.map((p) => p.node.position.y));
  return picked.map(({ node, type, entity }) => ({
    type,
    entityId: node.id.slice(node.id.indexOf(':') + 1),
    entity: structuredClone(entity),
    relativePosition: { x: node.position.x - minX, y: node.position.y - minY },
    absolutePosition: { ...node.position },
    width: node.measured?.width ?? numeric(node.style?.width) ?? 200,
    height: node.measured?.height ?? numeric(node.style?.height) ?? 100,
  }));
}

/** Where paste number `count` (1 for the first) puts the clipboard's base point. */
export function pasteBase(
  count: number,
  pastePoint: { x: number; y: number } | null,
  firstItemNow: { x: number; y: number } | null,
  first: ClipboardItem,
): { x: number; y: number } {
  const offset = 40 * count;
  if (pastePoint) return { x: pastePoint.x + offset - 40, y: pastePoint.y + offset - 40 };
  const from = firstItemNow ?? first.absolutePosition;
  return { x: from.x + offset, y: from.y + offset };
}

/** True when a key press belongs to a text field rather than to the canvas. */
export function isTextTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as HTMLElement).tagName !== 'string') return false;
  const el = target as HTMLElement;
  const tag = el.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || Boolean(el.isContentEditable);
}

/**
 * A snapshot to restore with every record that is still there as it is now: an
 * undo brings back places, links and deleted records, never the older words of
 * a record edited since the entry was taken (a note typed in, a title changed,
 * a scene written in another mode).
 */
export function withRecordsAsTheyAreNow(snapshot: CanvasData, now: CanvasData): CanvasData {
  const current = <T extends { id: string }>(taken: T[], list: T[] | undefined): T[] => {
    const byId = new Map((list ?? []).map((record) => [record.id, record]));
    return taken.map((record) => byId.get(record.id) ?? record);
  };
  return {
    ...snapshot,
    books: current(snapshot.books, now.books),
    chapters: current(snapshot.chapters, now.chapters),
    scenes: current(snapshot.scenes, now.scenes),
    characters: current(snapshot.characters, now.characters),
    places: current(snapshot.places, now.places),
    notes: current(snapshot.notes ?? [], now.notes),
    frames: current(snapshot.frames ?? [], now.frames),
    perspectives: current(snapshot.perspectives ?? [], now.perspectives),
  };
}
