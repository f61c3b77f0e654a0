import { describe, expect, it } from 'vitest';
import type { Book, Chapter, SceneWithTitles } from '../shell/records';
import { firstSceneInReadingOrder, startScene } from './readingOrder';

const book = (id: string, sequence: number) => ({ id, sequence }) as Book;
const chapter = (id: string, book_id: string, sequence: number) =>
  ({ id, book_id, sequence }) as Chapter;
const scene = (id: string, chapter_id: string, sequence: number) =>
  ({ id, chapter_id, sequence }) as SceneWithTitles;

const data = {
  books: [book('b2', 2), book('b1', 1)],
  chapters: [chapter('c12', 'b1', 2), chapter('c11', 'b1', 1), chapter('c21', 'b2', 0)],
  scenes: [scene('s21', 'c21', 0), scene('s12b', 'c12', 5), scene('s12a', 'c12', 3)],
};

describe('reading order', () => {
  it('takes the first scene of the first chapter that has one', () => {
    expect(firstSceneInReadingOrder(data)).toBe('s12a');
  });

  it('keeps the listed order on equal sequences and falls back to the first listed scene', () => {
    const tie = { ...data, scenes: [scene('x', 'c11', 1), scene('y', 'c11', 1)] };
    expect(firstSceneInReadingOrder(tie)).toBe('x');
    const orphan = { books: [], chapters: [], scenes: [scene('lone', 'gone', 0)] };
    expect(firstSceneInReadingOrder(orphan)).toBe('lone');
    expect(firstSceneInReadingOrder({ books: [], chapters: [], scenes: [] })).toBeNull();
  });

  it('opens the stored scene only while it exists', () => {
    expect(startScene(data, 's21')).toBe('s21');
    expect(startScene(data, 'deleted')).toBe('s12a');
    expect(startScene(data, null)).toBe('s12a');
  });
});
