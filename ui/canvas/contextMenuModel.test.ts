import { describe, expect, it } from 'vitest';
import { book, chapter, emptyData, scene } from './testData';
import { clampMenu, menuEntries, nextSceneInChapter, perspectiveTargets } from './contextMenuModel';

function data() {
  const d = emptyData();
  d.books = [book('b1', 0), book('b2', 1)];
  d.chapters = [chapter('c1', 'b1', 0), chapter('c2', 'b1', 1)];
  d.scenes = [
    scene('s2', 'c1', 'b1', 2, { title: 'Second', word_count: 0 }),
    scene('s1', 'c1', 'b1', 1, { title: 'First', word_count: 12 }),
  ];
  return d;
}

const labels = (entries: ReturnType<typeof menuEntries>) =>
  entries.map((e) => (e.type === 'separator' ? '—' : e.label));

describe('menuEntries', () => {
  it('offers split only with words and merge only before a next scene', () => {
    const d = data();
    const offers = { split: true, merge: true };
    expect(
      labels(menuEntries({ x: 0, y: 0, nodeId: 'scene:s1', kind: 'scene' }, d, offers)),
    ).toEqual([
      'Edit Scene...',
      'Open in Editor',
      '—',
      'Move to Chapter',
      'Assign Character',
      'Assign Place',
      'Add Perspective',
      '—',
      'Split Scene...',
      'Merge with "Second"',
      '—',
      'Delete Scene',
    ]);
    const last = labels(menuEntries({ x: 0, y: 0, nodeId: 'scene:s2', kind: 'scene' }, d, offers));
    expect(last).not.toContain('Split Scene...');
    expect(last.some((l) => l.startsWith('Merge'))).toBe(false);
  });

  it('hides "Add Perspective" when no book has a chapter', () => {
    const d = data();
    d.chapters = [];
    const entries = labels(
      menuEntries({ x: 0, y: 0, nodeId: 'scene:s1', kind: 'scene' }, d, {
        split: false,
        merge: false,
      }),
    );
    expect(entries).not.toContain('Add Perspective');
    expect(entries).not.toContain('Split Scene...');
  });

  it('lists the kinds other than scenes', () => {
    const d = data();
    expect(
      labels(
        menuEntries({ x: 0, y: 0, nodeId: 'character:x', kind: 'character' }, d, {
          split: true,
          merge: true,
        }),
      ),
    ).toEqual(['Edit Character...', '—', 'Remove from Canvas']);
    expect(
      labels(
        menuEntries({ x: 0, y: 0, nodeId: 'book:b1', kind: 'book' }, d, {
          split: true,
          merge: true,
        }),
      ),
    ).toEqual(['Edit Book...', 'Add Chapter', '—', 'Delete Book']);
  });
});

describe('menu helpers', () => {
  it('finds the next scene by sequence and the first chapter of each book', () => {
    const d = data();
    expect(nextSceneInChapter(d, 's1')?.id).toBe('s2');
    expect(nextSceneInChapter(d, 's2')).toBeNull();
    expect(perspectiveTargets(d)).toEqual([
      { bookId: 'b1', bookTitle: 'Book b1', chapterId: 'c1' },
    ]);
  });

  // A merge joins the text of two scenes: one from the next chapter would carry
  // its words into this one.
  it('looks for the next scene in the same chapter only', () => {
    const d = data();
    d.scenes.push(
      scene('s3', 'c2', 'b1', 3, { title: 'Elsewhere' }),
      scene('s0', 'c2', 'b1', 0, { title: 'Earlier elsewhere' }),
    );
    expect(nextSceneInChapter(d, 's1')?.id).toBe('s2');
    expect(nextSceneInChapter(d, 's2')).toBeNull();
    expect(nextSceneInChapter(d, 's0')?.id).toBe('s3');
    expect(nextSceneInChapter(d, 'missing')).toBeNull();
  });

  it('keeps a menu 8 px inside the window', () => {
    expect(
      clampMenu({ x: 990, y: 790 }, { width: 180, height: 200 }, { width: 1000, height: 800 }),
    ).toEqual({
      x: 812,
      y: 592,
    });
    expect(
      clampMenu({ x: 10, y: 20 }, { width: 180, height: 200 }, { width: 1000, height: 800 }),
    ).toEqual({
      x: 10,
      y: 20,
    });
  });
});
