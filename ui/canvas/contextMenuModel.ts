// Which entries the node context menu offers for an item, and where it stands.
import type { CanvasData, SceneWithTitles } from '../shell/records';

export type MenuKind = 'scene' | 'chapter' | 'book' | 'character' | 'place';

export interface MenuRequest {
  x: number;
  y: number;
  nodeId: string;
  kind: MenuKind;
}

export type MenuEntry =
  | { type: 'separator' }
  | {
      type: 'action';
      id: 'edit' | 'open' | 'add-child' | 'split' | 'merge' | 'delete' | 'remove';
      label: string;
      danger?: boolean;
    }
  | {
      type: 'submenu';
      id: 'move-to-chapter' | 'move-to-book' | 'assign-character' | 'assign-place' | 'perspective';
      label: string;
    };

/** The scene after this one in its chapter, by sequence. */
export function nextSceneInChapter(
  data: Pick<CanvasData, 'scenes'>,
  sceneId: string,
): SceneWithTitles | null {
  const scene = data.scenes.find((s) => s.id === sceneId);
  if (!scene) return null;
  const siblings = data.scenes
    .filter((s) => s.chapter_id === scene.chapter_id)
    .sort((a, b) => a.sequence - b.sequence);
  const index = siblings.findIndex((s) => s.id === sceneId);
  return siblings[index + 1] ?? null;
}

/** Every book with a chapter, paired with its first chapter in the order of the data. */
export function perspectiveTargets(
  data: Pick<CanvasData, 'books' | 'chapters'>,
): { bookId: string; bookTitle: string; chapterId: string }[] {
  const out: { bookId: string; bookTitle: string; chapterId: string }[] = [];
  for (const b of data.books) {
    const first = data.chapters.find((c) => c.book_id === b.id);
    if (first) out.push({ bookId: b.id, bookTitle: b.title, chapterId: first.id });
  }
  return out;
}

const sep: MenuEntry = { type: 'separator' };

export function menuEntries(
  request: MenuRequest,
  data: CanvasData,
  offers: { split: boolean; merge: boolean },
): MenuEntry[] {
  const id = request.nodeId.slice(request.nodeId.indexOf(':') + 1);
  switch (request.kind) {
    case 'scene': {
      const scene = data.scenes.find((s) => s.id === id);
      const entries: MenuEntry[] = [
        { type: 'action', id: 'edit', label: 'Edit Scene...' },
        { type: 'action', id: 'open', label: 'Open in Editor' },
        sep,
        { type: 'submenu', id: 'move-to-chapter', label: 'Move to Chapter' },
        { type: 'submenu', id: 'assign-character', label: 'Assign Character' },
        { type: 'submenu', id: 'assign-place', label: 'Assign Place' },
      ];
      if (perspectiveTargets(data).length > 0) {
        entries.push({ type: 'submenu', id: 'perspective', label: 'Add Perspective' });
      }
      const tail: MenuEntry[] = [];
      if (offers.split && (scene?.word_count ?? 0) > 0) {
        tail.push({ type: 'action', id: 'split', label: 'Split Scene...' });
      }
      const next = offers.merge ? nextSceneInChapter(data, id) : null;
      if (next) tail.push({ type: 'action', id: 'merge', label: `Merge with "${next.title}"` });
      if (tail.length > 0) entries.push(sep, ...tail);
      entries.push(sep, { type: 'action', id: 'delete', label: 'Delete Scene', danger: true });
      return entries;
    }
    case 'chapter':
      return [
        { type: 'action', id: 'edit', label: 'Edit Chapter...' },
        { type: 'action', id: 'add-child', label: 'Add Scene' },
        sep,
        { type: 'submenu', id: 'move-to-book', label: 'Move to Book' },
        sep,
        { type: 'action', id: 'delete', label: 'Delete Chapter', danger: true },
      ];
    case 'book':
      return [
        { type: 'action', id: 'edit', label: 'Edit Book...' },
        { type: 'action', id: 'add-child', label: 'Add Chapter' },
        sep,
        { type: 'action', id: 'delete', label: 'Delete Book', danger: true },
      ];
    case 'character':
      return [
        { type: 'action', id: 'edit', label: 'Edit Character...' },
        sep,
        { type: 'action', id: 'remove', label: 'Remove from Canvas' },
      ];
    case 'place':
      return [
        { type: 'action', id: 'edit', label: 'Edit Place...' },
        sep,
        { type: 'action', id: 'remove', label: 'Remove from Canvas' },
      ];
  }
}

/** Moves a laid-out menu so that it stays 8 px inside the window. */
export function clampMenu(
  point: { x: number; y: number },
  size: { width: number; height: number },
  viewport: { width: number; height: number },
  margin = 8,
): { x: number; y: number } {
  let { x, y } = point;
  if (x + size.width > viewport.width - margin) x = viewport.width - margin - size.width;
  if (y + size.height > viewport.height - margin) y = viewport.height - margin - size.height;
  return { x: Math.max(margin, x), y: Math.max(margin, y) };
}
