// Records of the board that change their id while the author works: a record
// made on the board shows under a temporary id until its create answers, and a
// record that an undo re-creates comes back under a new one. Every later step
// acts on the record as it is now: an edit made before the create answered is
// sent once the stored id is known, under that id; an undo entry taken before
// the renaming restores the record under its new id; and a text box or title
// field open on the record stays open, with what was typed in it (its node is
// drawn anew under the new id).
import type { Dispatch, SetStateAction } from 'react';
import type { CanvasData } from '../shell/records';
import { isTempId, replaceFrameId, replaceNoteId, replaceSceneId } from './canvasState';

export type RenamedKind = 'scene' | 'note' | 'frame';

type Listener = (kind: RenamedKind, oldId: string, newId: string) => void;

const renamed = new Map<string, string>();
const waiters = new Map<string, { resolve: (id: string) => void; reject: () => void }[]>();
const listeners = new Set<Listener>();
// Temporary ids whose create failed: nothing will ever answer for them.
const notCreated = new Set<string>();

/** The id the record has now (the same id when it was never renamed). */
export function currentId(id: string): string {
  let now = id;
  while (renamed.has(now)) now = renamed.get(now)!;
  return now;
}

/**
 * Resolves with the stored id of the record: at once for a stored one, once the
 * create answers for one still under a temporary id; rejects when that create failed.
 */
export function storedId(id: string): Promise<string> {
  const now = currentId(id);
  if (!isTempId(now)) return Promise.resolve(now);
  if (notCreated.has(now)) return Promise.reject(now);
  return new Promise((resolve, reject) => {
    const list = waiters.get(now) ?? [];
    list.push({ resolve: (newId) => resolve(currentId(newId)), reject: () => reject(now) });
    waiters.set(now, list);
  });
}

/** Calls the listener for every later renaming; answers the function that stops it. */
export function onRecordRenamed(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The record under a temporary id was not created: edits waiting for it are dropped. */
export function recordNotCreated(temp: string): void {
  notCreated.add(temp);
  for (const waiter of waiters.get(temp) ?? []) waiter.reject();
  waiters.delete(temp);
}

// Text boxes and one-line fields open on the board, by "<what they edit>:<record
// id>", and the ones to open again once their node is drawn under a new id.
export interface OpenBox {
  /** Sends what was typed and not yet sent. */
  flush: () => void;
  /** Where the caret stands, to put it back in the box drawn anew. */
  selection: () => { from: number; to: number } | null;
  /** The editor's document as it is (a stored text would lose a blank typed last). */
  content: () => unknown;
}

export interface ReopenedBox {
  selection: { from: number; to: number } | null;
  content: unknown;
}
const openBoxes = new Map<string, OpenBox>();
const reopening = new Map<string, ReopenedBox>();
// The board draws the node anew a task or more after the renaming, and the old
// box takes the keys typed meanwhile: it is read when the new box asks, or as
// it goes, not at the renaming.
const renamedBoxes = new Map<string, OpenBox>();

const readBox = (box: OpenBox): ReopenedBox => ({
  selection: box.selection(),
  content: box.content(),
});

/** Registers a box open on a record; answers the function that removes it. */
export function registerOpenBox(key: string, box: OpenBox): () => void {
  openBoxes.set(key, box);
  reopening.delete(key);
  renamedBoxes.delete(key);
  return () => {
    if (openBoxes.get(key) === box) openBoxes.delete(key);
    for (const [newKey, old] of renamedBoxes) {
      if (old !== box) continue;
      reopening.set(newKey, readBox(box));
      renamedBoxes.delete(newKey);
    }
  };
}

/** For a node drawn anew after a renaming: its box was open, with the caret here. */
export function reopenedBox(key: string): ReopenedBox | null {
  const old = renamedBoxes.get(key);
  return old ? readBox(old) : (reopening.get(key) ?? null);
}

/** The node id of a node whose record may have been renamed since, as it is now. */
export function currentNodeId(nodeId: string): string {
  const at = nodeId.indexOf(':');
  return at < 0 ? nodeId : nodeId.slice(0, at + 1) + currentId(nodeId.slice(at + 1));
}

const replaceId: Record<RenamedKind, (d: CanvasData, oldId: string, newId: string) => CanvasData> =
  {
    scene: replaceSceneId,
    note: replaceNoteId,
    frame: replaceFrameId,
  };

/**
 * A record's id changes (its create answered, or an undo made it again): what its
 * open box holds is sent first (under the id as it was, which now resolves to
 * the new one), the box is marked to open again, edits waiting for the stored id
 * go out, the undo stack follows, and the canvas state takes the new id.
 */
export function renameRecord(
  setData: Dispatch<SetStateAction<CanvasData>>,
  kind: RenamedKind,
  oldId: string,
  newId: string,
): void {
  if (oldId === newId) return;
  // Every box on the record, whatever part of it the box edits (a note's text,
  // a card's summary or title, a frame's title).
  for (const [key, box] of [...openBoxes]) {
    const at = key.indexOf(':');
    if (key.slice(at + 1) !== oldId) continue;
    box.flush();
    renamedBoxes.set(`${key.slice(0, at)}:${newId}`, box);
  }
  renamed.set(oldId, newId);
  for (const waiter of waiters.get(oldId) ?? []) waiter.resolve(newId);
  waiters.delete(oldId);
  for (const listener of listeners) listener(kind, oldId, newId);
  setData((d) => replaceId[kind](d, oldId, newId));
}
