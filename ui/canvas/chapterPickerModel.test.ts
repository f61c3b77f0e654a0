import { describe, expect, test } from 'vitest';
import { pickerGroups, selectableIds } from './chapterPickerModel';
import { book, chapter } from './testData';

describe('chapter picker', () => {
  const books = [book('b2', 1), book('b1', 0)];
  const chapters = [chapter('c2', 'b1', 1), chapter('c1', 'b1', 0), chapter('c3', 'b2', 0)];

  test('books by sequence, chapters by sequence, the current one not selectable', () => {
    const groups = pickerGroups(books, chapters, 'c1', '');
    expect(
      groups.map((g) => [g.book.id, g.chapters.map((c) => [c.chapter.id, c.current])]),
    ).toEqual([
      [
        'b1',
        [
          ['c1', true],
          ['c2', false],
        ],
      ],
      ['b2', [['c3', false]]],
    ]);
    expect(selectableIds(groups)).toEqual(['c2', 'c3']);
  });

  test('the trimmed search filters titles and drops empty books', () => {
    const groups = pickerGroups(books, chapters, null, '  CHAPTER C3 ');
    expect(groups.map((g) => g.book.id)).toEqual(['b2']);
    expect(pickerGroups(books, chapters, null, 'nothing')).toEqual([]);
  });
});
