import { describe, expect, test } from 'vitest';
import {
  BOOK_PALETTE,
  buildCanvasEdges,
  buildCanvasNodes,
  buildSceneColors,
  shadeChapterColor,
  toPositionInputs,
  type CanvasNode,
} from './canvasModel';
import { edgesToConnectionInputs } from './links';
import { book, chapter, character, emptyData, note, position, scene } from './testData';
import type { CanvasConnection } from '../shell/records';

function twoBooks() {
  const data = emptyData();
  data.books = [book('b2', 1), book('b1', 0)];
  data.chapters = [chapter('c1', 'b1', 0), chapter('c2', 'b1', 1), chapter('c3', 'b2', 0)];
  data.scenes = [
    scene('s2', 'c1', 'b1', 1),
    scene('s1', 'c1', 'b1', 0),
    scene('s3', 'c2', 'b1', 0),
    scene('s4', 'c3', 'b2', 0),
  ];
  return data;
}

function connection(extra: Partial<CanvasConnection>): CanvasConnection {
  return {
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
    ...extra,
  };
}

describe('scene colours', () => {
  test('chapters shade their book colour from darker to lighter', () => {
    expect([0, 1, 2].map((i) => shadeChapterColor('#3A7CA5', i, 3))).toEqual([
      '#2f6587',
      '#3d82ad',
      '#589bc4',
    ]);
    expect(shadeChapterColor('#3A7CA5', 0, 1)).toBe('#3A7CA5');
  });

  test('books take the palette by sequence and the ninth wraps round', () => {
    const data = emptyData();
    data.books = Array.from({ length: 9 }, (_, i) => book(`b${i}`, 8 - i));
    data.chapters = data.books.map((b) => chapter(`c-${b.id}`, b.id, 0));
    data.scenes = data.books.map((b) => scene(`s-${b.id}`, `c-${b.id}`, b.id, 0));
    const colors = buildSceneColors(data);
    expect(colors.get('s-b8')?.bookColor).toBe(BOOK_PALETTE[0]);
    expect(colors.get('s-b0')?.bookColor).toBe(BOOK_PALETTE[0]);
    expect(colors.get('s-b7')?.bookColor).toBe(BOOK_PALETTE[1]);
    expect(colors.get('s-b8')?.bookTitle).toBe('Book b8');
    expect(colors.get('s-b8')?.chapterTitle).toBe('Chapter c-b8');
  });
});

describe('buildCanvasNodes', () => {
  test('unplaced scenes fill one row per book, chapters apart', () => {
    const nodes = buildCanvasNodes(twoBooks());
    expect(nodes.map((n) => [n.id, n.position.x, n.position.y])).toEqual([
      ['scene:s1', 50, 50],
      ['scene:s2', 314, 50],
      ['scene:s3', 618, 50],
      ['scene:s4', 50, 310],
    ]);
    expect(nodes[0].style).toEqual({ width: 240 });
  });

  test('placed scenes leave no gap and a wholly placed book takes no row', () => {
    const data = twoBooks();
    data.positions = [position('scene', 's1', 900, 900, 300, 150), position('scene', 's4', 10, 20)];
    const nodes = buildCanvasNodes(data);
    expect(nodes.map((n) => [n.id, n.position.x, n.position.y])).toEqual([
      ['scene:s1', 900, 900],
      ['scene:s2', 50, 50],
      ['scene:s3', 354, 50],
      ['scene:s4', 10, 20],
    ]);
    expect(nodes[0].style).toEqual({ width: 300, height: 150 });
  });

  test('a stored book position makes scene positions offsets', () => {
    const data = twoBooks();
    data.positions = [position('book', 'b1', 100, 200), position('scene', 's1', 5, 6)];
    const s1 = buildCanvasNodes(data).find((n) => n.id === 'scene:s1');
    expect(s1?.position).toEqual({ x: 100 + 16 + 5, y: 200 + 44 + 6 });
  });

  test('notes, frames, anchors, characters and places', () => {
    const data = emptyData();
    data.notes = [note('n1')];
    data.frames = [
      {
        id: 'f1',
        project_id: 'p',
        title: 'T',
        color: 'teal',
        created_at: '',
        updated_at: '',
      },
    ];
    data.characters = [character('a'), character('b')];
    data.scenes = [scene('s1', 'c1', 'b1', 0)];
    data.scene_characters = [{ scene_id: 's1', character_id: 'a' }];
    data.positions = [position('character', 'a', 1, 2), position('anchor', 'x', 7, 8)];
    const nodes = buildCanvasNodes(data);
    expect(nodes.map((n) => n.id)).toEqual(['anchor:x', 'frame:f1', 'note:n1', 'character:a']);
    const [anchor, frame, n1, a] = nodes;
    expect(anchor.style).toEqual({ width: 12, height: 12 });
    expect([frame.position, frame.style, frame.zIndex]).toEqual([
      { x: 100, y: 100 },
      { width: 600, height: 400 },
      -1,
    ]);
    expect([n1.position, n1.style]).toEqual([
      { x: 200, y: 200 },
      { width: 180, height: 180 },
    ]);
    expect(a.data.sceneCount).toBe(1);
    expect(a.style).toEqual({ width: 200 });
  });

  // The board's nodes are what the next position save writes back.
  test('a placed note and frame keep their text, place and size through the next save', () => {
    const data = emptyData();
    data.notes = [note('n1', { title: 'Clues', content: '<p>The key is in the well.</p>' })];
    data.frames = [
      {
        id: 'f1',
        project_id: 'p',
        title: 'Act Two',
        color: 'rose',
        created_at: '',
        updated_at: '',
      },
    ];
    data.positions = [
      position('note', 'n1', 40, 50, 260, 300),
      position('frame', 'f1', -5, 8, 900, 640),
    ];
    const nodes = buildCanvasNodes(data);
    const byId = new Map(nodes.map((n) => [n.id, n]));
    expect(byId.get('note:n1')?.data.entity).toEqual(data.notes[0]);
    expect(byId.get('frame:f1')?.data.entity).toEqual(data.frames[0]);
    expect(toPositionInputs(nodes)).toEqual([
      {
        entity_type: 'frame',
        entity_id: 'f1',
        x: -5,
        y: 8,
        width: 900,
        height: 640,
        collapsed: false,
      },
      {
        entity_type: 'note',
        entity_id: 'n1',
        x: 40,
        y: 50,
        width: 260,
        height: 300,
        collapsed: false,
      },
    ]);
  });

  test('an active perspective lays its fields and colours over the scene', () => {
    const data = twoBooks();
    data.perspectives = [
      {
        id: 'v1',
        scene_id: 's1',
        book_id: 'b2',
        chapter_id: 'c3',
        title: '',
        ai_summary: null,
        pov_character_id: null,
        time_of_day: null,
        mood: 'eerie',
        status: '',
        sequence: 0,
        word_count: 0,
        book_title: 'Other',
        chapter_title: 'Far',
        created_at: '',
        updated_at: '',
      },
    ];
    const shown = buildCanvasNodes(data, { s1: 'v1' })[0];
    const entity = shown.data.entity as { title: string; mood: string; status: string };
    expect([entity.title, entity.mood, entity.status]).toEqual(['Scene s1', 'eerie', 'draft']);
    expect([shown.data.bookColor, shown.data.bookTitle, shown.data.activePerspectiveId]).toEqual([
      BOOK_PALETTE[1],
      'Other',
      'v1',
    ]);
  });
});

describe('buildCanvasEdges', () => {
  test('scene links carry the book colour, an arrow and the layout flag', () => {
    const data = twoBooks();
    data.connections = [
      connection({ id: 'k1', source_handle: 'bottom', target_handle: '' }),
      connection({ id: 'k2', to_id: 's3' }),
      connection({
        id: 'k3',
        from_type: 'character',
        from_id: 'a',
        connection_type: 'character_to_scene',
      }),
    ];
    const [k1, k2, k3] = buildCanvasEdges(data);
    expect(k1).toMatchObject({
      source: 'scene:s1',
      target: 'scene:s2',
      type: 'storyboard',
      sourceHandle: 'bottom',
      data: { edgeColor: BOOK_PALETTE[0], drivesLayout: true },
      markerEnd: { color: BOOK_PALETTE[0], width: 16, height: 16 },
    });
    expect('targetHandle' in k1).toBe(false);
    expect(k2.data?.drivesLayout).toBe(false);
    expect(k3.data?.edgeColor).toBeUndefined();
    expect(k3.markerEnd).toBeUndefined();
  });
});

// Every change of the links saves the board's links as the stored connections:
// what a board link does not carry is gone from the file after the next click.
test('stored links reach the board and go back to the file unchanged', () => {
  const data = twoBooks();
  data.connections = [
    connection({ id: 'k1', label: 'years later', source_handle: 'bottom', target_handle: 'top' }),
    connection({
      id: 'k2',
      from_type: 'character',
      from_id: 'a',
      to_id: 's3',
      connection_type: 'character_to_scene',
      label: 'hides here',
      target_handle: 'right-target',
    }),
  ];
  expect(edgesToConnectionInputs(buildCanvasEdges(data))).toEqual([
    {
      from_type: 'scene',
      from_id: 's1',
      to_type: 'scene',
      to_id: 's2',
      connection_type: 'scene_to_scene',
      label: 'years later',
      source_handle: 'bottom',
      target_handle: 'top',
    },
    {
      from_type: 'character',
      from_id: 'a',
      to_type: 'scene',
      to_id: 's3',
      connection_type: 'character_to_scene',
      label: 'hides here',
      target_handle: 'right-target',
    },
  ]);
});

describe('toPositionInputs', () => {
  test('sizes fall back to 220 x 100 and unknown kinds are dropped', () => {
    const nodes: CanvasNode[] = [
      { id: 'scene:s1', position: { x: 1, y: 2 }, data: {} },
      {
        id: 'note:n1',
        position: { x: 3, y: 4 },
        data: {},
        measured: { width: 180, height: 0 },
        style: { width: 180, height: 180 },
      },
      { id: 'frame:f', position: { x: 0, y: 0 }, data: {}, style: { width: '300px' } },
      { id: 'book:b', position: { x: 0, y: 0 }, data: {} },
    ];
    expect(toPositionInputs(nodes)).toEqual([
      {
        entity_type: 'scene',
        entity_id: 's1',
        x: 1,
        y: 2,
        width: 220,
        height: 100,
        collapsed: false,
      },
      {
        entity_type: 'note',
        entity_id: 'n1',
        x: 3,
        y: 4,
        width: 180,
        height: 100,
        collapsed: false,
      },
      {
        entity_type: 'frame',
        entity_id: 'f',
        x: 0,
        y: 0,
        width: 300,
        height: 100,
        collapsed: false,
      },
    ]);
  });
});
