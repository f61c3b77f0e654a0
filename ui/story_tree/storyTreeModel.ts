// The story tree's pure model: ordering and grouping of the project's books,
// chapters and scenes, the search filter, expansion, and the arithmetic of
// where a dragged scene lands. Kept free of React so it is tested directly.

export interface TreeBook {
  id: string;
  title: string;
  sequence: number;
}
export interface TreeChapter {
  id: string;
  book_id: string;
  title: string;
  sequence: number;
}
export interface TreeScene {
  id: string;
  chapter_id: string;
  title: string;
  sequence: number;
  status?: string | null;
}
export interface StoryTreeData {
  books: TreeBook[];
  chapters: TreeChapter[];
  scenes: TreeScene[];
}

export type TreeNodeType = 'book' | 'chapter' | 'scene';

export function nodeKey(type: TreeNodeType, id: string): string {
  return `${type}:${id}`;
}

export interface StoryTreeGroups {
  books: TreeBook[];
  chaptersByBook: Map<string, TreeChapter[]>;
  scenesByChapter: Map<string, TreeScene[]>;
  chapterById: Map<string, TreeChapter>;
  bookIds: Set<string>;
}

// Array.prototype.sort is stable, so equal sequences keep the order of `data`.
function bySequence<T extends { sequence: number }>(list: T[]): T[] {
  return [...list].sort((a, b) => a.sequence - b.sequence);
}

function groupBy<T>(list: T[], key: (item: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of list) {
    const k = key(item);
    const group = groups.get(k);
    if (group) group.push(item);
    else groups.set(k, [item]);
  }
  return groups;
}

export function groupStoryTree(data: StoryTreeData): StoryTreeGroups {
  const books = bySequence(data.books ?? []);
  const bookIds = new Set(books.map((b) => b.id));
  // Orphans (a chapter of an unknown book, a scene of an unknown chapter) are
  // dropped here so no later step can show them.
  const chapters = bySequence(data.chapters ?? []).filter((c) => bookIds.has(c.book_id));
  const chapterById = new Map(chapters.map((c) => [c.id, c]));
  const scenes = bySequence(data.scenes ?? []).filter((s) => chapterById.has(s.chapter_id));
  return {
    books,
    chaptersByBook: groupBy(chapters, (c) => c.book_id),
    scenesByChapter: groupBy(scenes, (s) => s.chapter_id),
    chapterById,
    bookIds,
  };
}

export interface StoryTreeFilter {
  // null when nothing is filtered: every row is shown.
  shown: Set<string> | null;
  forcedOpen: Set<string>;
}

export function isSearchActive(search: string): boolean {
  return search.trim() !== '';
}

export function filterStoryTree(groups: StoryTreeGroups, search: string): StoryTreeFilter {
  if (!isSearchActive(search)) return { shown: null, forcedOpen: new Set() };
  const needle = search.toLowerCase();
  const matches = (title: string) => (title ?? '').toLowerCase().includes(needle);
  const shown = new Set<string>();
  const forcedOpen = new Set<string>();
  for (const book of groups.books) {
    if (matches(book.title)) shown.add(nodeKey('book', book.id));
  }
  for (const chapters of groups.chaptersByBook.values()) {
    for (const chapter of chapters) {
      if (!matches(chapter.title)) continue;
      shown.add(nodeKey('chapter', chapter.id));
      shown.add(nodeKey('book', chapter.book_id));
      forcedOpen.add(nodeKey('book', chapter.book_id));
    }
  }
  for (const scenes of groups.scenesByChapter.values()) {
    for (const scene of scenes) {
      if (!matches(scene.title)) continue;
      const chapterKey = nodeKey('chapter', scene.chapter_id);
      shown.add(nodeKey('scene', scene.id));
      shown.add(chapterKey);
      const chapter = groups.chapterById.get(scene.chapter_id);
      if (chapter) {
        const bookKey = nodeKey('book', chapter.book_id);
        shown.add(bookKey);
        forcedOpen.add(bookKey);
        forcedOpen.add(chapterKey);
      }
    }
  }
  return { shown, forcedOpen };
}

export function isShown(filter: StoryTreeFilter, key: string): boolean {
  return filter.shown === null || filter.shown.has(key);
}

export function isExpanded(
  filter: StoryTreeFilter,
  expandedByKey: Record<string, boolean>,
  key: string,
): boolean {
  return filter.forcedOpen.has(key) || expandedByKey[key] !== false;
}

// Flipping works on the stored flag, not on what is shown, so a click on a row
// that the search forces open takes effect once the search lets go of it.
export function toggleExpanded(
  expandedByKey: Record<string, boolean>,
  key: string,
): Record<string, boolean> {
  return { ...expandedByKey, [key]: expandedByKey[key] === false };
}

export type CreateInputKey = 'book' | `ch:${string}` | `sc:${string}`;

export function toggleCreateInput(
  open: CreateInputKey | null,
  which: CreateInputKey,
): CreateInputKey | null {
  return open === which ? null : which;
}

// Insertion point of a scene dragged over a scene row of its own chapter:
// before the hovered scene when the pointer is in its upper half, else before
// the scene that follows it among all the chapter's scenes (null = the end).
export function insertionBefore(
  chapterScenes: TreeScene[],
  hoveredSceneId: string,
  pointerY: number,
  rowTop: number,
  rowHeight: number,
): string | null {
  if (pointerY < rowTop + rowHeight / 2) return hoveredSceneId;
  const index = chapterScenes.findIndex((s) => s.id === hoveredSceneId);
  if (index < 0 || index + 1 >= chapterScenes.length) return null;
  return chapterScenes[index + 1].id;
}

// The chapter's new order after a drop, or null when nothing moves. Uses all
// of the chapter's scenes, also those hidden by the search.
export function reorderedSceneIds(
  chapterScenes: TreeScene[],
  draggedId: string,
  insertBeforeId: string | null,
): string[] | null {
  const before = chapterScenes.map((s) => s.id);
  // Dropped just above itself (the lower half of the scene before it): the
  // scene stays where it is rather than falling to the end.
  if (insertBeforeId === draggedId) return null;
  const rest = before.filter((id) => id !== draggedId);
  const at = insertBeforeId === null ? -1 : rest.indexOf(insertBeforeId);
  const after =
    at < 0 ? [...rest, draggedId] : [...rest.slice(0, at), draggedId, ...rest.slice(at)];
  const same = after.length === before.length && after.every((id, i) => id === before[i]);
  return same ? null : after;
}

export interface DragItem {
  entityType: TreeNodeType;
  entityId: string;
}

// Which kind of drop a row offers for the tree's own drag.
export type RowDrop =
  | { kind: 'none' }
  | { kind: 'reparent'; targetKey: string }
  | { kind: 'reorder'; chapterId: string; insertBeforeSceneId: string | null };

export function dropOnBookRow(drag: DragItem | null, bookId: string): RowDrop {
  if (drag?.entityType !== 'chapter') return { kind: 'none' };
  return { kind: 'reparent', targetKey: nodeKey('book', bookId) };
}

export function dropOnChapterRow(drag: DragItem | null, chapterId: string): RowDrop {
  if (drag?.entityType !== 'scene') return { kind: 'none' };
  return { kind: 'reparent', targetKey: nodeKey('chapter', chapterId) };
}

export function dropOnSceneRow(
  drag: DragItem | null,
  groups: StoryTreeGroups,
  hovered: TreeScene,
  pointerY: number,
  rowTop: number,
  rowHeight: number,
): RowDrop {
  if (drag?.entityType !== 'scene') return { kind: 'none' };
  const chapterScenes = groups.scenesByChapter.get(hovered.chapter_id) ?? [];
  const draggedInChapter = chapterScenes.some((s) => s.id === drag.entityId);
  if (!draggedInChapter) {
    return { kind: 'reparent', targetKey: nodeKey('chapter', hovered.chapter_id) };
  }
  return {
    kind: 'reorder',
    chapterId: hovered.chapter_id,
    insertBeforeSceneId: insertionBefore(chapterScenes, hovered.id, pointerY, rowTop, rowHeight),
  };
}

export function dropOnChapterEnd(
  drag: DragItem | null,
  groups: StoryTreeGroups,
  chapterId: string,
): RowDrop {
  if (drag?.entityType !== 'scene') return { kind: 'none' };
  const chapterScenes = groups.scenesByChapter.get(chapterId) ?? [];
  if (!chapterScenes.some((s) => s.id === drag.entityId)) return { kind: 'none' };
  return { kind: 'reorder', chapterId, insertBeforeSceneId: null };
}

export function statusBadge(status: string | null | undefined): string | null {
  if (!status || status === 'draft') return null;
  return status.toUpperCase();
}
