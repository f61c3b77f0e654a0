import { describe, expect, it } from 'vitest';
import { book, chapter, emptyData, scene } from './testData';
import { pickType, searchCanvas } from './searchModel';
import type { Character, Place } from '../shell/records';

function data() {
  const d = emptyData();
  d.books = [book('b1', 0, 'Winter Tales')];
  d.chapters = [{ ...chapter('c1', 'b1', 0), title: 'Winter Arrives' }];
  d.scenes = [
    { ...scene('s1', 'c1', 'b1', 0), title: 'Snow at Winterhold' },
    { ...scene('s2', 'gone', 'b1', 0), title: 'Lost winter' },
  ];
  d.characters = [{ id: 'ch1', name: 'Winnie', role: 'Protagonist' } as Character];
  d.places = [
    { id: 'p1', name: 'Winter Hall', atmosphere: 'Cold' } as Place,
    { id: 'p2', name: 'Windmill', atmosphere: null } as unknown as Place,
  ];
  return d;
}

describe('searchCanvas', () => {
  it('lists books, chapters, scenes, characters and places in that order', () => {
    const results = searchCanvas(data(), '  WIN ');
    expect(results.map((r) => [r.kind, r.label, r.secondLine])).toEqual([
      ['book', 'Winter Tales', undefined],
      ['chapter', 'Winter Arrives', 'Winter Tales'],
      ['scene', 'Snow at Winterhold', 'Winter Arrives'],
      ['scene', 'Lost winter', undefined],
      ['character', 'Winnie', 'Protagonist'],
      ['place', 'Winter Hall', 'Cold'],
      ['place', 'Windmill', undefined],
    ]);
    expect(results[2].open).toEqual({
      editor: 'scene',
      bookId: 'b1',
      chapterId: 'c1',
      sceneId: 's1',
    });
    expect(results[3].open).toBeUndefined();
  });

  it('gives nothing for a blank text', () => {
    expect(searchCanvas(data(), '   ')).toEqual([]);
  });
});

describe('pickType', () => {
  it('goes straight to the name field with one parent, else to the parent list', () => {
    const d = data();
    expect(pickType(d, 'chapters')).toEqual({
      step: 'inline-create',
      kind: 'chapters',
      parentId: 'b1',
    });
    expect(pickType(d, 'scenes')).toEqual({
      step: 'inline-create',
      kind: 'scenes',
      parentId: 'c1',
    });
    d.books.push(book('b2', 1));
    d.chapters.push(chapter('c2', 'b2', 0));
    expect(pickType(d, 'chapters').step).toBe('pick-book');
    expect(pickType(d, 'scenes').step).toBe('pick-chapter');
    expect(pickType(d, 'books')).toEqual({ step: 'inline-create', kind: 'books', parentId: null });
  });
});
