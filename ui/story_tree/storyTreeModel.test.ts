import { describe, expect, it } from 'vitest';
import {
  dropOnBookRow,
  dropOnChapterEnd,
  dropOnChapterRow,
  dropOnSceneRow,
  filterStoryTree,
  groupStoryTree,
  isExpanded,
  isShown,
  reorderedSceneIds,
  statusBadge,
  toggleExpanded,
  type StoryTreeData,
} from './storyTreeModel';

const data: StoryTreeData = {
  books: [
    { id: 'b2', title: 'Third Book', sequence: 2 },
    { id: 'b0', title: 'First Book', sequence: 0 },
    { id: 'b1', title: 'Second Book', sequence: 1 },
  ],
  chapters: [
    { id: 'c1', book_id: 'b0', title: 'Arrival', sequence: 0 },
    { id: 'c2', book_id: 'b0', title: 'Storm', sequence: 1 },
    { id: 'cx', book_id: 'gone', title: 'Orphan chapter', sequence: 0 },
  ],
  scenes: [
    { id: 'c', chapter_id: 'c1', title: 'Scene C', sequence: 3, status: 'final' },
    { id: 'a', chapter_id: 'c1', title: 'Scene A', sequence: 1, status: 'draft' },
    { id: 'b', chapter_id: 'c1', title: 'Harbour at dusk', sequence: 2 },
    { id: 'd', chapter_id: 'c2', title: 'Scene D', sequence: 0 },
    { id: 'z', chapter_id: 'cx', title: 'Orphan scene', sequence: 0 },
  ],
};
const groups = groupStoryTree(data);

describe('grouping', () => {
  it('orders by sequence and drops orphans', () => {
    expect(groups.books.map((b) => b.id)).toEqual(['b0', 'b1', 'b2']);
    expect(groups.scenesByChapter.get('c1')!.map((s) => s.id)).toEqual(['a', 'b', 'c']);
    expect(groups.chapterById.has('cx')).toBe(false);
    expect(groups.scenesByChapter.has('cx')).toBe(false);
  });

  it('keeps data order for equal sequences', () => {
    const g = groupStoryTree({
      books: [
        { id: 'x', title: 'X', sequence: 0 },
        { id: 'y', title: 'Y', sequence: 0 },
      ],
      chapters: [],
      scenes: [],
    });
    expect(g.books.map((b) => b.id)).toEqual(['x', 'y']);
  });
});

describe('search filter', () => {
  const shownKeys = (search: string) => {
    const f = filterStoryTree(groups, search);
    return f.shown === null ? null : [...f.shown].sort();
  };

  it.each([
    ['', null],
    ['   ', null],
    ['harbour', ['book:b0', 'chapter:c1', 'scene:b']],
    ['STORM', ['book:b0', 'chapter:c2']],
    ['second', ['book:b1']],
    [' at', ['book:b0', 'chapter:c1', 'scene:b']],
    ['nothing', []],
  ])('search %j shows %j', (search, expected) => {
    expect(shownKeys(search)).toEqual(expected);
  });

  it("forces the matching scene's book and chapter open over a collapse", () => {
    const collapsed = { 'book:b0': false, 'chapter:c1': false };
    const f = filterStoryTree(groups, 'harbour');
    expect(isExpanded(f, collapsed, 'book:b0')).toBe(true);
    expect(isExpanded(f, collapsed, 'chapter:c1')).toBe(true);
    const none = filterStoryTree(groups, '');
    expect(isExpanded(none, collapsed, 'book:b0')).toBe(false);
    expect(isShown(none, 'scene:a')).toBe(true);
  });

  it.each([
    ['harbour', 'book:b0'],
    ['harbour', 'chapter:c1'],
    ['storm', 'book:b0'],
  ])('a match of %j opens %s over a collapse', (search, key) => {
    const collapsed = { 'book:b0': false, 'chapter:c1': false, 'chapter:c2': false };
    expect(isExpanded(filterStoryTree(groups, search), collapsed, key)).toBe(true);
  });

  it('a book matching by its own title is not forced open', () => {
    const f = filterStoryTree(groups, 'first');
    expect(f.forcedOpen.size).toBe(0);
    expect(isShown(f, 'chapter:c1')).toBe(false);
  });

  it('toggling flips the stored flag, absent meaning expanded', () => {
    const once = toggleExpanded({}, 'book:b0');
    expect(once['book:b0']).toBe(false);
    expect(toggleExpanded(once, 'book:b0')['book:b0']).toBe(true);
  });
});

describe('scene drops', () => {
  const scenesC1 = groups.scenesByChapter.get('c1')!;
  const row = (id: string) => scenesC1.find((s) => s.id === id)!;
  // A row from y=100 to y=120: upper half below 110.
  const over = (dragged: string, hovered: string, y: number) =>
    dropOnSceneRow({ entityType: 'scene', entityId: dragged }, groups, row(hovered), y, 100, 20);
  const orderAfter = (dragged: string, hovered: string, y: number) => {
    const drop = over(dragged, hovered, y);
    if (drop.kind !== 'reorder') throw new Error(drop.kind);
    return reorderedSceneIds(scenesC1, dragged, drop.insertBeforeSceneId);
  };

  it.each([
    ['c', 'a', 105, ['c', 'a', 'b']],
    ['a', 'c', 115, ['b', 'c', 'a']],
    ['a', 'b', 105, null],
    ['a', 'a', 115, null],
    // The lower half of a names b itself as the insertion point: b stays.
    ['b', 'a', 110, null],
  ])('dragging %s over %s at y=%d reorders to %j', (dragged, hovered, y, expected) => {
    expect(orderAfter(dragged, hovered, y)).toEqual(expected);
  });

  it('a scene of another chapter over a scene row moves to that chapter', () => {
    expect(
      dropOnSceneRow({ entityType: 'scene', entityId: 'd' }, groups, row('a'), 105, 100, 20),
    ).toEqual({ kind: 'reparent', targetKey: 'chapter:c1' });
  });

  it('the end strip takes only scenes of its own chapter', () => {
    expect(dropOnChapterEnd({ entityType: 'scene', entityId: 'a' }, groups, 'c1')).toEqual({
      kind: 'reorder',
      chapterId: 'c1',
      insertBeforeSceneId: null,
    });
    expect(dropOnChapterEnd({ entityType: 'scene', entityId: 'd' }, groups, 'c1').kind).toBe(
      'none',
    );
  });

  it('reordering counts scenes hidden by the search', () => {
    // The order is computed from all scenes of the chapter, whatever is shown.
    expect(reorderedSceneIds(scenesC1, 'c', 'a')).toEqual(['c', 'a', 'b']);
    expect(reorderedSceneIds(scenesC1, 'a', 'missing')).toEqual(['b', 'c', 'a']);
  });
});

describe('row drop rules', () => {
  it.each([
    ['book', 'book row', dropOnBookRow({ entityType: 'book', entityId: 'b1' }, 'b0').kind, 'none'],
    [
      'chapter',
      'book row',
      dropOnBookRow({ entityType: 'chapter', entityId: 'c1' }, 'b0').kind,
      'reparent',
    ],
    ['scene', 'book row', dropOnBookRow({ entityType: 'scene', entityId: 'a' }, 'b0').kind, 'none'],
    [
      'scene',
      'chapter row',
      dropOnChapterRow({ entityType: 'scene', entityId: 'a' }, 'c1').kind,
      'reparent',
    ],
    [
      'chapter',
      'chapter row',
      dropOnChapterRow({ entityType: 'chapter', entityId: 'c2' }, 'c1').kind,
      'none',
    ],
    ['nothing', 'chapter row', dropOnChapterRow(null, 'c1').kind, 'none'],
  ])('a %s over a %s: %s', (_what, _where, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('a chapter dropped on its own book reparents to that book', () => {
    expect(dropOnBookRow({ entityType: 'chapter', entityId: 'c1' }, 'b0')).toEqual({
      kind: 'reparent',
      targetKey: 'book:b0',
    });
  });
});

describe('status badge', () => {
  it.each([
    ['draft', null],
    ['', null],
    [null, null],
    ['revision', 'REVISION'],
  ])('%j -> %j', (status, badge) => expect(statusBadge(status)).toBe(badge));
});
