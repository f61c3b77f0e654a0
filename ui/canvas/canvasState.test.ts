import { describe, expect, test } from 'vitest';
import {
  addDuplicatedScene,
  addNote,
  applyNodePositions,
  moveChapterToBook,
  moveSceneToChapter,
  removeBook,
  replaceNoteId,
  replaceSceneId,
  setSceneCharacter,
} from './canvasState';
import { book, chapter, emptyData, note, position, scene } from './testData';

function project() {
  const data = emptyData();
  data.books = [book('b1', 0), book('b2', 1, 'Second')];
  data.chapters = [chapter('c1', 'b1', 0), chapter('c2', 'b2', 0)];
  data.scenes = [scene('s1', 'c1', 'b1', 0), scene('s2', 'c1', 'b1', 1)];
  data.scene_characters = [{ scene_id: 's1', character_id: 'a' }];
  data.scene_places = [{ scene_id: 's1', place_id: 'p' }];
  data.positions = [position('scene', 's1', 0, 0), position('book', 'b1', 1, 1)];
  data.connections = [
    {
      id: 'k',
      project_id: 'p',
      from_type: 'scene',
      from_id: 's1',
      to_type: 'scene',
      to_id: 's2',
      connection_type: 'scene_to_scene',
      label: null,
      source_handle: null,
      target_handle: null,
    },
  ];
  return data;
}

describe('reducers', () => {
  test('positions change only for stored rows and the input stays untouched', () => {
    const data = project();
    const next = applyNodePositions(data, [
      { entity_type: 'scene', entity_id: 's1', x: 5, y: 6, width: 300, height: 200 },
      { entity_type: 'scene', entity_id: 's2', x: 9, y: 9 },
    ]);
    expect(next.positions).toHaveLength(2);
    expect(next.positions[0]).toMatchObject({ x: 5, y: 6, width: 300, height: 200 });
    expect(data.positions[0].x).toBe(0);
  });

  test('a duplicated scene brings its link, cast and local position; renaming follows every end', () => {
    const data = project();
    const copy = scene('temp-1', 'c1', 'b1', 1);
    let next = addDuplicatedScene(
      data,
      copy,
      { x: 1, y: 2, width: 240, height: 200 },
      { fromId: 's1', toId: 'temp-1', sourceHandle: 'bottom', targetHandle: 'top' },
      's1',
    );
    expect(next.positions.at(-1)).toMatchObject({ id: 'temp-pos-temp-1', entity_id: 'temp-1' });
    expect(next.connections.at(-1)).toMatchObject({
      id: 'temp-conn-temp-1',
      to_id: 'temp-1',
      source_handle: 'bottom',
      target_handle: 'top',
    });
    next = replaceSceneId(next, 'temp-1', 'real');
    expect(next.scenes.at(-1)?.id).toBe('real');
    expect(next.positions.at(-1)?.entity_id).toBe('real');
    expect(next.connections.at(-1)?.to_id).toBe('real');
    expect(next.scene_characters).toContainEqual({ scene_id: 'real', character_id: 'a' });
    expect(next.scene_places).toContainEqual({ scene_id: 'real', place_id: 'p' });
  });

  test('notes are added with a position and renamed with it', () => {
    const next = replaceNoteId(
      addNote(emptyData(), note('temp-n'), { x: 3, y: 4, width: 180, height: 180 }),
      'temp-n',
      'n',
    );
    expect(next.notes.map((n) => n.id)).toEqual(['n']);
    expect(next.positions[0]).toMatchObject({ entity_type: 'note', entity_id: 'n', x: 3 });
  });

  test('cast links toggle on and off', () => {
    const on = setSceneCharacter(project(), 's2', 'a', true);
    expect(on.scene_characters).toHaveLength(2);
    expect(setSceneCharacter(on, 's1', 'a', false).scene_characters).toEqual([
      { scene_id: 's2', character_id: 'a' },
    ]);
  });

  test('removing a book takes its chapters, scenes, links, positions and cast', () => {
    const next = removeBook(project(), 'b1');
    expect(next.books.map((b) => b.id)).toEqual(['b2']);
    expect(next.chapters.map((c) => c.id)).toEqual(['c2']);
    expect(next.scenes).toEqual([]);
    expect(next.connections).toEqual([]);
    expect(next.positions).toEqual([]);
    expect(next.scene_characters).toEqual([]);
  });

  test('moving a scene or a chapter carries the new titles', () => {
    const moved = moveSceneToChapter(project(), 's1', 'c2');
    expect(moved.scenes[0]).toMatchObject({
      chapter_id: 'c2',
      book_id: 'b2',
      chapter_title: 'Chapter c2',
      book_title: 'Second',
      sequence: 0,
    });
    const chapterMoved = moveChapterToBook(project(), 'c1', 'b2');
    expect(chapterMoved.chapters[0]).toMatchObject({ book_id: 'b2', book_title: 'Second' });
    expect(chapterMoved.scenes.every((s) => s.book_id === 'b2')).toBe(true);
  });

  // The native move puts the chapter after every chapter of its new book; a
  // chapter that kept its old number would stand among them until a reload.
  test.each([
    ['after the chapters there', [3, 7], 8],
    ['as the first of an empty book', [], 1],
  ])('a moved chapter is numbered last in its new book: %s', (_, sequences, expected) => {
    const data = project();
    data.chapters = [chapter('c1', 'b1', 0), ...sequences.map((n, i) => chapter(`t${i}`, 'b2', n))];
    const moved = moveChapterToBook(data, 'c1', 'b2');
    expect(moved.chapters.find((c) => c.id === 'c1')?.sequence).toBe(expected);
    expect(moved.chapters.filter((c) => c.id !== 'c1')).toEqual(data.chapters.slice(1));
  });
});
