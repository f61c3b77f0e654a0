import { describe, expect, test } from 'vitest';
import {
  hasWorkOnIt,
  isTextTarget,
  makeClipboard,
  pasteBase,
  pushEntry,
  renameInEntries,
  snapshotState,
  withoutRecordsGoneSince,
  withRecordPutBack,
  withRecordsAsTheyAreNow,
  wordsOf,
  writtenInSince,
  type UndoEntry,
} from './undoStack';
import type { CanvasData } from '../shell/records';
import { book, chapter, emptyData, note, position, scene } from './testData';
import type { CanvasNode } from './canvasModel';

describe('undo stack', () => {
  test('keeps the newest thirty entries', () => {
    let stack: UndoEntry[] = [];
    for (let i = 0; i < 31; i++) {
      stack = pushEntry(stack, {
        snapshot: emptyData(),
        action: 'move',
        pasteRecords: [],
        deletedNodeIds: [`${i}`],
      });
    }
    expect(stack).toHaveLength(30);
    expect(stack[0].deletedNodeIds).toEqual(['1']);
  });

  test('a snapshot holds what the board shows and shares nothing with the state', () => {
    const data = emptyData();
    data.positions = [position('note', 'n1', 0, 0)];
    const snap = snapshotState(data, [{ id: 'note:n1', position: { x: 5, y: 6 }, data: {} }]);
    expect(snap.positions[0]).toMatchObject({ x: 5, y: 6 });
    expect(snap.positions[0]).not.toBe(data.positions[0]);
  });
});

describe('clipboard', () => {
  const data = emptyData();
  data.notes = [note('a'), note('b')];
  const nodes: CanvasNode[] = [
    { id: 'note:a', position: { x: 100, y: 100 }, data: {}, measured: { width: 180, height: 180 } },
    { id: 'note:b', position: { x: 300, y: 200 }, data: {}, style: { width: 150 } },
    { id: 'character:c', position: { x: 0, y: 0 }, data: {} },
  ];

  test('copies notes relative to the top-left of the selection; other kinds are skipped', () => {
    const items = makeClipboard(['note:a', 'character:c', 'note:b', 'note:missing'], nodes, data);
    expect(items.map((i) => [i.entityId, i.relativePosition, i.width, i.height])).toEqual([
      ['a', { x: 0, y: 0 }, 180, 180],
      ['b', { x: 200, y: 100 }, 150, 100],
    ]);
  });

  test('pastes land on the clicked point, then 40 further each time', () => {
    const [first] = makeClipboard(['note:a', 'note:b'], nodes, data);
    expect(pasteBase(1, { x: 1000, y: 1000 }, null, first)).toEqual({ x: 1000, y: 1000 });
    expect(pasteBase(2, { x: 1000, y: 1000 }, null, first)).toEqual({ x: 1040, y: 1040 });
    expect(pasteBase(1, null, { x: 100, y: 100 }, first)).toEqual({ x: 140, y: 140 });
    expect(pasteBase(1, null, null, first)).toEqual({ x: 140, y: 140 });
  });

  test('text fields keep their own keys', () => {
    const input = document.createElement('input');
    const div = document.createElement('div');
    expect([isTextTarget(input), isTextTarget(div), isTextTarget(null)]).toEqual([
      true,
      false,
      false,
    ]);
  });
});

describe('undo entries follow the records as they are now', () => {
  function boardWith(sceneIds: string[]) {
    const data = emptyData();
    data.books = [book('b', 0)];
    data.chapters = [chapter('c', 'b', 0)];
    data.scenes = sceneIds.map((id, i) => scene(id, 'c', 'b', i));
    data.positions = sceneIds.map((id, i) => position('scene', id, i * 300, 0));
    data.notes = [note('n')];
    return data;
  }

  test('a renamed record comes back under its new id, with its position and its delete', () => {
    const entry: UndoEntry = {
      snapshot: boardWith(['a', 'b']),
      action: 'delete',
      pasteRecords: [],
      deletedNodeIds: ['scene:b'],
    };
    const [renamed] = renameInEntries([entry], 'scene', 'b', 'b2');
    expect(renamed.snapshot.scenes.map((s) => s.id)).toEqual(['a', 'b2']);
    expect(renamed.snapshot.positions.find((p) => p.entity_id === 'b2')).toMatchObject({ x: 300 });
    expect(renamed.deletedNodeIds).toEqual(['scene:b2']);
    expect(renamed.pasteRecords).toBe(entry.pasteRecords);
  });

  test('a record deleted since the entry was taken stays away, unless the entry re-creates it', () => {
    const taken = boardWith(['a', 'b']);
    const now = boardWith(['a']);
    now.notes = [];
    const restored = withoutRecordsGoneSince(taken, now, []);
    expect(restored.scenes.map((s) => s.id)).toEqual(['a']);
    expect(restored.positions.map((p) => p.entity_id)).toEqual(['a']);
    expect(restored.notes).toEqual([]);
    const recreating = withoutRecordsGoneSince(taken, now, ['scene:b', 'note:n']);
    expect(recreating.scenes.map((s) => s.id)).toEqual(['a', 'b']);
    expect(recreating.notes?.map((n) => n.id)).toEqual(['n']);
  });

  test('a deleted chapter takes its scenes with it', () => {
    const now = boardWith([]);
    now.chapters = [];
    expect(withoutRecordsGoneSince(boardWith(['a']), now, []).scenes).toEqual([]);
  });
});

describe('an undo restores places and deletes, never older words', () => {
  const kinds = [
    'books',
    'chapters',
    'scenes',
    'characters',
    'places',
    'notes',
    'frames',
    'perspectives',
  ] as const;

  // One record of the kind typed in since the entry was taken, one deleted since.
  function dataWith(kind: (typeof kinds)[number], words: string, ids: string[]): CanvasData {
    const data = emptyData();
    data.positions = [position('note', 'n1', 10, 20)];
    (data[kind] as unknown[]) = ids.map((id) => ({ id, title: words, content: words }));
    return data;
  }

  test.each(kinds)('%s edited since come back as they are now', (kind) => {
    const taken = dataWith(kind, 'older words', ['edited', 'deleted']);
    const now = dataWith(kind, 'newest words', ['edited']);
    now.positions = [];
    const restored = withRecordsAsTheyAreNow(taken, now);
    expect(restored[kind]).toEqual([
      { id: 'edited', title: 'newest words', content: 'newest words' },
      { id: 'deleted', title: 'older words', content: 'older words' },
    ]);
    expect(restored.positions).toEqual(taken.positions);
  });
});

describe('the undo of a paste keeps a copy the author has written in', () => {
  const made = wordsOf({ title: 'Harbour (copy)', content: '<p>Gulls.</p>', ai_summary: null });

  test.each([
    ['nothing changed', {}, false],
    ['the text', { content: '<p>Gulls. More.</p>' }, true],
    ['the title', { title: 'Harbour at dusk' }, true],
    ['a summary written', { ai_summary: 'Fog' }, true],
  ])('%s: written in is %s', (_, change, written) => {
    const now = { title: 'Harbour (copy)', content: '<p>Gulls.</p>', ai_summary: '', ...change };
    expect(writtenInSince(made, wordsOf(now))).toBe(written);
  });

  // Before the undo: scene a, the pasted scene c with its cast, a perspective of
  // it and a link to a and to the note n; the state after the undo has lost c and n.
  function before(): CanvasData {
    const data = emptyData();
    data.books = [book('b', 0)];
    data.chapters = [chapter('ch', 'b', 0)];
    data.scenes = [scene('a', 'ch', 'b', 0), scene('c', 'ch', 'b', 1)];
    data.notes = [note('n')];
    data.positions = [position('scene', 'a', 0, 0), position('scene', 'c', 300, 40, 280, 200)];
    const link = (id: string, toType: string, to: string) => ({
      id,
      project_id: 'p',
      from_type: 'scene',
      from_id: 'c',
      to_type: toType,
      to_id: to,
      connection_type: 'scene_to_scene',
      label: null,
      source_handle: null,
      target_handle: null,
    });
    data.connections = [link('l1', 'scene', 'a'), link('l2', 'note', 'n')];
    data.scene_characters = [{ scene_id: 'c', character_id: 'k' }];
    data.perspectives = [
      { ...scene('v', 'ch', 'b', 0), scene_id: 'c' } as unknown as CanvasData['perspectives'][0],
    ];
    data.perspective_characters = [{ perspective_id: 'v', character_id: 'k' }];
    return data;
  }

  test('the copy comes back with its place, cast and links to what is still there', () => {
    const after = before();
    after.scenes = after.scenes.filter((s) => s.id !== 'c');
    after.notes = [];
    after.positions = [position('scene', 'a', 0, 0)];
    after.connections = [];
    after.scene_characters = [];
    after.perspectives = [];
    after.perspective_characters = [];
    const kept = withRecordPutBack(after, before(), 'scene', 'c');
    expect(kept.scenes.map((s) => s.id)).toEqual(['a', 'c']);
    expect(kept.positions.map((p) => `${p.entity_id}@${p.x},${p.y}`)).toEqual([
      'a@0,0',
      'c@300,40',
    ]);
    expect(kept.connections.map((c) => c.id)).toEqual(['l1']);
    expect(kept.scene_characters).toEqual([{ scene_id: 'c', character_id: 'k' }]);
    expect(kept.perspectives.map((p) => p.id)).toEqual(['v']);
    expect(kept.perspective_characters).toEqual([{ perspective_id: 'v', character_id: 'k' }]);
    expect(hasWorkOnIt(before(), 'c')).toBe(true);
    expect(hasWorkOnIt(before(), 'a')).toBe(false);
    // Put back twice is put back once.
    expect(withRecordPutBack(kept, before(), 'scene', 'c')).toBe(kept);
  });
});
