import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from './bridge';
import * as client from './commands';

vi.mock('./bridge', async (original) => {
  const real = await original<typeof import('./bridge')>();
  return {
    ...real,
    invoke: vi.fn(),
    appDataDir: vi.fn(),
    joinPath: vi.fn(),
    mkdir: vi.fn(),
    writeFile: vi.fn(),
  };
});

const invoke = vi.mocked(bridge.invoke);
const answer = { sentinel: 'answer' };

beforeEach(() => {
  vi.clearAllMocks();
  invoke.mockResolvedValue(answer);
});

// What travels is the JSON text: undefined keys vanish, null stays.
function sent(): [string, unknown] {
  expect(invoke).toHaveBeenCalledTimes(1);
  const [command, args] = invoke.mock.calls[0];
  return [command, JSON.parse(JSON.stringify(args ?? {}))];
}

type Case = [
  name: string,
  call: () => Promise<unknown>,
  command: string,
  args: Record<string, unknown>,
  wrappedAs?: string,
];

const P = 'p1';
const full = {
  title: 'T',
  description: 'D',
  image_url: 'I',
  summary: 'S',
  content: '<p>C</p>',
  mood: 'M',
  time_of_day: 'night',
  status: 'final',
  pov_character_id: 'pov',
  ai_summary: 'AI',
  name: 'N',
  role: 'R',
  appearance: 'A',
  traits: ['brave'],
  backstory: 'B',
  avatar_url: 'AV',
  atmosphere: 'AT',
  color: 'blue',
  tags: ['t'],
  target_character_id: 'c2',
  type: 'ally',
  book_id: 'b1',
  chapter_id: 'ch1',
  unnamed_field: 'never sent',
};

// One row per wrapper use: the call, the command it sends, the arguments as they
// travel, and the key the answer is wrapped under (none: answered as is).
const cases: Case[] = [
  ['fetchCanvasData', () => client.fetchCanvasData(P), 'fetch_canvas_data', { projectId: P }],
  // Manuscript structure
  [
    'createBook',
    () => client.createBook(P, full),
    'create_book',
    { projectId: P, title: 'T', description: 'D', imageUrl: 'I' },
    'book',
  ],
  [
    'createBook, optional fields missing',
    () => client.createBook(P, { title: 'T' }),
    'create_book',
    { projectId: P, title: 'T', description: null, imageUrl: null },
    'book',
  ],
  ['getBook', () => client.getBook(P, 'b1'), 'get_book', { id: 'b1' }, 'book'],
  [
    'updateBook',
    () => client.updateBook(P, 'b1', full),
    'update_book',
    { id: 'b1', title: 'T', description: 'D', imageUrl: 'I' },
    'book',
  ],
  [
    'updateBook, null description clears it',
    () => client.updateBook(P, 'b1', { description: null }),
    'update_book',
    { id: 'b1', description: null },
    'book',
  ],
  [
    'updateBook, title only leaves the rest',
    () => client.updateBook(P, 'b1', { title: 'T' }),
    'update_book',
    { id: 'b1', title: 'T' },
    'book',
  ],
  ['deleteBook', () => client.deleteBook(P, 'b1'), 'delete_book', { id: 'b1' }],
  [
    'createChapter',
    () => client.createChapter(P, 'b1', full),
    'create_chapter',
    { bookId: 'b1', title: 'T', summary: 'S', imageUrl: 'I' },
    'chapter',
  ],
  [
    'createChapter, optional fields missing',
    () => client.createChapter(P, 'b1', { title: 'T' }),
    'create_chapter',
    { bookId: 'b1', title: 'T', summary: null, imageUrl: null },
    'chapter',
  ],
  ['getChapter', () => client.getChapter(P, 'b1', 'ch1'), 'get_chapter', { id: 'ch1' }, 'chapter'],
  [
    'updateChapter',
    () => client.updateChapter(P, 'b1', 'ch1', full),
    'update_chapter',
    { id: 'ch1', title: 'T', summary: 'S', imageUrl: 'I' },
    'chapter',
  ],
  ['deleteChapter', () => client.deleteChapter(P, 'b1', 'ch1'), 'delete_chapter', { id: 'ch1' }],
  [
    'reparentChapter',
    () => client.reparentChapter(P, 'ch1', 'b2'),
    'reparent_chapter',
    { chapterId: 'ch1', targetBookId: 'b2' },
  ],
  [
    'resequenceChapterScenes',
    () => client.resequenceChapterScenes(P, 'ch1', [{ scene_id: 's1', sequence: 2 }]),
    'resequence_chapter_scenes',
    { chapterId: 'ch1', scenes: [{ scene_id: 's1', sequence: 2 }] },
  ],
  [
    'createScene',
    () => client.createScene(P, 'b1', 'ch1', full),
    'create_scene',
    {
      chapterId: 'ch1',
      title: 'T',
      content: '<p>C</p>',
      mood: 'M',
      timeOfDay: 'night',
      status: 'final',
      povCharacterId: 'pov',
      imageUrl: 'I',
    },
    'scene',
  ],
  [
    'createScene, empty fields: no title key, optionals null',
    () => client.createScene(P, 'b1', 'ch1', {}),
    'create_scene',
    {
      chapterId: 'ch1',
      content: null,
      mood: null,
      timeOfDay: null,
      status: null,
      povCharacterId: null,
      imageUrl: null,
    },
    'scene',
  ],
  [
    'listProjectScenes',
    () => client.listProjectScenes(P),
    'list_project_scenes',
    { projectId: P },
    'data',
  ],
  [
    'listChapterScenes',
    () => client.listChapterScenes(P, 'b1', 'ch1'),
    'list_scenes',
    { chapterId: 'ch1' },
    'data',
  ],
  [
    'getScene',
    () => client.getScene(P, 'b1', 'ch1', 's1'),
    'get_scene',
    { sceneId: 's1' },
    'scene',
  ],
  [
    'updateScene',
    () => client.updateScene(P, 'b1', 'ch1', 's1', full),
    'update_scene',
    {
      id: 's1',
      title: 'T',
      content: '<p>C</p>',
      status: 'final',
      mood: 'M',
      timeOfDay: 'night',
      povCharacterId: 'pov',
      aiSummary: 'AI',
      imageUrl: 'I',
    },
  ],
  [
    'updateScene, null content is left out, other nulls clear',
    () => client.updateScene(P, 'b1', 'ch1', 's1', { title: 'T', content: null, mood: null }),
    'update_scene',
    { id: 's1', title: 'T', mood: null },
  ],
  ['deleteScene', () => client.deleteScene(P, 'b1', 'ch1', 's1'), 'delete_scene', { id: 's1' }],
  [
    'splitScene',
    () => client.splitScene(P, 's1', 2),
    'split_scene',
    { sceneId: 's1', paragraphIndex: 2 },
  ],
  [
    'mergeScenes',
    () => client.mergeScenes(P, 's1', 's2'),
    'merge_scenes',
    { sceneId: 's1', targetSceneId: 's2' },
  ],
  [
    'reparentScene',
    () => client.reparentScene(P, 's1', 'ch2'),
    'reparent_scene',
    { sceneId: 's1', targetChapterId: 'ch2' },
  ],
  [
    'createPerspective',
    () => client.createPerspective(P, 's1', full),
    'create_perspective',
    {
      sceneId: 's1',
      bookId: 'b1',
      chapterId: 'ch1',
      title: 'T',
      povCharacterId: 'pov',
      mood: 'M',
      timeOfDay: 'night',
      status: 'final',
    },
    'perspective',
  ],
  [
    'createPerspective, placement required, optionals null',
    () => client.createPerspective(P, 's1', {}),
    'create_perspective',
    { sceneId: 's1', title: null, povCharacterId: null, mood: null, timeOfDay: null, status: null },
    'perspective',
  ],
  [
    'updatePerspective',
    () => client.updatePerspective(P, 's1', 'v1', full),
    'update_perspective',
    {
      id: 'v1',
      title: 'T',
      content: '<p>C</p>',
      aiSummary: 'AI',
      povCharacterId: 'pov',
      mood: 'M',
      timeOfDay: 'night',
      status: 'final',
      chapterId: 'ch1',
    },
    'perspective',
  ],
  [
    'deletePerspective',
    () => client.deletePerspective(P, 's1', 'v1'),
    'delete_perspective',
    { id: 'v1' },
  ],
  [
    'listPerspectives',
    () => client.listPerspectives(P, 's1'),
    'list_perspectives',
    { sceneId: 's1' },
    'data',
  ],
  [
    'getPerspective',
    () => client.getPerspective(P, 's1', 'v1'),
    'get_perspective',
    { perspectiveId: 'v1' },
    'perspective',
  ],
  [
    'assignCharacterToPerspective',
    () => client.assignCharacterToPerspective(P, 's1', 'v1', 'c1'),
    'assign_character_to_perspective',
    { perspectiveId: 'v1', characterId: 'c1' },
  ],
  [
    'assignPlaceToPerspective',
    () => client.assignPlaceToPerspective(P, 's1', 'v1', 'l1'),
    'assign_place_to_perspective',
    { perspectiveId: 'v1', placeId: 'l1' },
  ],
  [
    'unassignCharacterFromPerspective',
    () => client.unassignCharacterFromPerspective(P, 's1', 'v1', 'c1'),
    'unassign_character_from_perspective',
    { perspectiveId: 'v1', characterId: 'c1' },
  ],
  [
    'unassignPlaceFromPerspective',
    () => client.unassignPlaceFromPerspective(P, 's1', 'v1', 'l1'),
    'unassign_place_from_perspective',
    { perspectiveId: 'v1', placeId: 'l1' },
  ],
  // Story bible
  ['listCharacters', () => client.listCharacters(P), 'list_characters', { projectId: P }, 'data'],
  [
    'createCharacter',
    () => client.createCharacter(P, full),
    'create_character',
    {
      projectId: P,
      name: 'N',
      role: 'R',
      description: 'D',
      appearance: 'A',
      traits: ['brave'],
      backstory: 'B',
    },
    'character',
  ],
  [
    'createCharacter, optional fields missing',
    () => client.createCharacter(P, { name: 'N' }),
    'create_character',
    {
      projectId: P,
      name: 'N',
      role: null,
      description: null,
      appearance: null,
      traits: null,
      backstory: null,
    },
    'character',
  ],
  ['getCharacter', () => client.getCharacter(P, 'c1'), 'get_character', { id: 'c1' }, 'character'],
  [
    'updateCharacter',
    () => client.updateCharacter(P, 'c1', full),
    'update_character',
    {
      id: 'c1',
      name: 'N',
      role: 'R',
      description: 'D',
      appearance: 'A',
      traits: ['brave'],
      backstory: 'B',
      avatarUrl: 'AV',
    },
    'character',
  ],
  ['deleteCharacter', () => client.deleteCharacter(P, 'c1'), 'delete_character', { id: 'c1' }],
  [
    'listCharacterRelationships',
    () => client.listCharacterRelationships(P, 'c1'),
    'list_character_relationships',
    { characterId: 'c1' },
    'data',
  ],
  [
    'createCharacterRelationship, no description',
    () => client.createCharacterRelationship(P, 'c1', { target_character_id: 'c2', type: 'ally' }),
    'create_character_relationship',
    { characterId: 'c1', targetCharacterId: 'c2', relType: 'ally', description: null },
    'relationship',
  ],
  [
    'updateCharacterRelationship',
    () => client.updateCharacterRelationship(P, 'c1', 'r1', full),
    'update_character_relationship',
    { id: 'r1', relType: 'ally', description: 'D' },
    'relationship',
  ],
  [
    'deleteCharacterRelationship',
    () => client.deleteCharacterRelationship(P, 'c1', 'r1'),
    'delete_character_relationship',
    { id: 'r1' },
  ],
  ['listPlaces', () => client.listPlaces(P), 'list_places', { projectId: P }, 'data'],
  [
    'createPlace',
    () => client.createPlace(P, full),
    'create_place',
    { projectId: P, name: 'N', description: 'D', atmosphere: 'AT', imageUrl: 'I' },
    'place',
  ],
  [
    'createPlace, optional fields missing',
    () => client.createPlace(P, { name: 'N' }),
    'create_place',
    { projectId: P, name: 'N', description: null, atmosphere: null, imageUrl: null },
    'place',
  ],
  ['getPlace', () => client.getPlace(P, 'l1'), 'get_place', { id: 'l1' }, 'place'],
  [
    'updatePlace',
    () => client.updatePlace(P, 'l1', full),
    'update_place',
    { id: 'l1', name: 'N', description: 'D', atmosphere: 'AT', imageUrl: 'I' },
    'place',
  ],
  ['deletePlace', () => client.deletePlace(P, 'l1'), 'delete_place', { id: 'l1' }],
  // Plan canvas
  [
    'saveCanvasPositions completes size and flag, keeps other keys',
    () =>
      client.saveCanvasPositions(P, [
        { entity_type: 'scene', entity_id: 's1', x: 1, y: 2 },
        {
          entity_type: 'note',
          entity_id: 'n1',
          x: 3,
          y: 4,
          width: 300,
          height: null,
          collapsed: true,
          id: 'old',
          view_mode: 'timeline',
        },
      ]),
    'save_canvas_positions',
    {
      projectId: P,
      positions: [
        {
          entity_type: 'scene',
          entity_id: 's1',
          x: 1,
          y: 2,
          width: 0,
          height: 0,
          collapsed: false,
        },
        {
          entity_type: 'note',
          entity_id: 'n1',
          x: 3,
          y: 4,
          width: 300,
          height: 0,
          collapsed: true,
          id: 'old',
          view_mode: 'timeline',
        },
      ],
    },
  ],
  [
    'saveCanvasConnections',
    () =>
      client.saveCanvasConnections(P, [
        { from_type: 'scene', from_id: 's1', to_type: 'scene', to_id: 's2', connection_type: 'x' },
      ]),
    'save_canvas_connections',
    {
      projectId: P,
      connections: [
        { from_type: 'scene', from_id: 's1', to_type: 'scene', to_id: 's2', connection_type: 'x' },
      ],
    },
  ],
  [
    'assignCharacterToScene',
    () => client.assignCharacterToScene(P, 's1', 'c1'),
    'assign_character_to_scene',
    { sceneId: 's1', characterId: 'c1' },
  ],
  [
    'unassignCharacterFromScene',
    () => client.unassignCharacterFromScene(P, 's1', 'c1'),
    'unassign_character_from_scene',
    { sceneId: 's1', characterId: 'c1' },
  ],
  [
    'assignPlaceToScene',
    () => client.assignPlaceToScene(P, 's1', 'l1'),
    'assign_place_to_scene',
    { sceneId: 's1', placeId: 'l1' },
  ],
  [
    'unassignPlaceFromScene',
    () => client.unassignPlaceFromScene(P, 's1', 'l1'),
    'unassign_place_from_scene',
    { sceneId: 's1', placeId: 'l1' },
  ],
  [
    'createNote',
    () => client.createNote(P, full),
    'create_note',
    { projectId: P, title: 'T', content: '<p>C</p>', color: 'blue', tags: ['t'] },
    'note',
  ],
  [
    'createNote, empty fields: four nulls',
    () => client.createNote(P, {}),
    'create_note',
    { projectId: P, title: null, content: null, color: null, tags: null },
    'note',
  ],
  [
    'updateNote',
    () => client.updateNote(P, 'n1', full),
    'update_note',
    { id: 'n1', title: 'T', content: '<p>C</p>', color: 'blue', tags: ['t'] },
    'note',
  ],
  ['deleteNote', () => client.deleteNote(P, 'n1'), 'delete_note', { id: 'n1' }],
  [
    'createFrame',
    () => client.createFrame(P, {}),
    'create_frame',
    { projectId: P, title: null, color: null },
    'frame',
  ],
  [
    'updateFrame',
    () => client.updateFrame(P, 'f1', full),
    'update_frame',
    { id: 'f1', title: 'T', color: 'blue' },
    'frame',
  ],
  ['deleteFrame', () => client.deleteFrame(P, 'f1'), 'delete_frame', { id: 'f1' }],
  // Write mode
  [
    'listRevisions',
    () => client.listRevisions(P, 's1', 'v1'),
    'list_revisions',
    { sceneId: 's1', perspectiveId: 'v1' },
  ],
  [
    'listRevisions, no perspective',
    () => client.listRevisions(P, 's1'),
    'list_revisions',
    { sceneId: 's1', perspectiveId: null },
  ],
  ['getRevision', () => client.getRevision(P, 's1', 'rv1'), 'get_revision', { revisionId: 'rv1' }],
  [
    'createManualRevision',
    () => client.createManualRevision(P, 's1', 'Draft 2', 'v1'),
    'create_manual_revision',
    { sceneId: 's1', label: 'Draft 2', perspectiveId: 'v1' },
  ],
  [
    'createManualRevision, no label or perspective',
    () => client.createManualRevision(P, 's1'),
    'create_manual_revision',
    { sceneId: 's1', label: null, perspectiveId: null },
  ],
  [
    'createAutoRevision',
    () => client.createAutoRevision(P, 's1', 'hash'),
    'create_auto_revision',
    { sceneId: 's1', contentHash: 'hash', perspectiveId: null },
  ],
  [
    'restoreRevision',
    () => client.restoreRevision(P, 's1', 'rv1'),
    'restore_revision',
    { sceneId: 's1', revisionId: 'rv1' },
  ],
  ['fetchWritingStats with a project', () => client.fetchWritingStats(P), 'get_writing_stats', {}],
  ['fetchWritingStats without one', () => client.fetchWritingStats(), 'get_writing_stats', {}],
  ['upsertDailyGoal', () => client.upsertDailyGoal(500), 'upsert_daily_goal', { wordCount: 500 }],
  ['deleteDailyGoal', () => client.deleteDailyGoal(), 'delete_daily_goal', {}],
  [
    'upsertMonthlyGoal',
    () => client.upsertMonthlyGoal(9000, '2026-12'),
    'upsert_monthly_goal',
    { wordCount: 9000, goalMonth: '2026-12' },
  ],
  [
    'deleteMonthlyGoal',
    () => client.deleteMonthlyGoal('2026-12'),
    'delete_monthly_goal',
    { goalMonth: '2026-12' },
  ],
  // Finalize
  [
    'getBookLayoutSettings',
    () => client.getBookLayoutSettings(P, 'b1'),
    'get_book_layout_settings',
    { bookId: 'b1' },
  ],
  [
    'saveBookLayoutSettings',
    () => client.saveBookLayoutSettings(P, 'b1', { theme: { font: 'x' } }, 'cover'),
    'save_book_layout_settings',
    { bookId: 'b1', layoutSettings: { theme: { font: 'x' } }, coverImageUrl: 'cover' },
  ],
  [
    'saveBookLayoutSettings, no cover',
    () => client.saveBookLayoutSettings(P, 'b1', [1, 2]),
    'save_book_layout_settings',
    { bookId: 'b1', layoutSettings: [1, 2], coverImageUrl: null },
  ],
  [
    'listBookRevisions',
    () => client.listBookRevisions(P, 'b1'),
    'list_book_revisions',
    { bookId: 'b1' },
    'revisions',
  ],
  [
    'createBookRevision',
    () => client.createBookRevision(P, 'b1', 'First', 'notes'),
    'create_book_revision',
    { bookId: 'b1', name: 'First', notes: 'notes' },
  ],
  [
    'createBookRevision, no notes',
    () => client.createBookRevision(P, 'b1', 'First'),
    'create_book_revision',
    { bookId: 'b1', name: 'First', notes: null },
  ],
  [
    'getBookRevision',
    () => client.getBookRevision(P, 'b1', 'br1'),
    'get_book_revision',
    { revisionId: 'br1' },
  ],
  [
    'restoreBookRevision',
    () => client.restoreBookRevision(P, 'b1', 'br1'),
    'restore_book_revision',
    { bookId: 'b1', revisionId: 'br1' },
  ],
  [
    'deleteBookRevision',
    () => client.deleteBookRevision(P, 'b1', 'br1'),
    'delete_book_revision',
    { revisionId: 'br1' },
  ],
  [
    'fetchExportData',
    () => client.fetchExportData(P, 'b1', 'epub'),
    'get_export_data',
    { bookId: 'b1' },
  ],
  [
    'fetchBookPreviewData',
    () => client.fetchBookPreviewData(P, 'b1'),
    'get_export_data',
    { bookId: 'b1' },
  ],
];

describe('command client', () => {
  it.each(cases)('%s', async (_name, call, command, args, wrappedAs) => {
    const result = await call();
    expect(sent()).toEqual([command, args]);
    expect(result).toEqual(wrappedAs ? { [wrappedAs]: answer } : answer);
  });

  it('covers every wrapper the client exports', () => {
    const own = new Set(['uploadFile', 'uploadExtension', 'flushPendingSceneSave', 'isSceneGone']);
    const wrappers = Object.entries(client)
      .filter(([name, value]) => typeof value === 'function' && !own.has(name))
      .map(([name]) => name);
    const tested = new Set(cases.map(([name]) => name.split(/[ ,]/)[0]));
    expect(wrappers.filter((name) => !tested.has(name))).toEqual([]);
  });

  it('passes a refusal on unchanged and wraps only a success', async () => {
    invoke.mockRejectedValueOnce(
      'no rows returned by a query that expected to return at least one row',
    );
    await expect(client.getBook(P, 'missing')).rejects.toBe(
      'no rows returned by a query that expected to return at least one row',
    );
  });

  it('rejects with a type error before sending when a field object or list is missing', async () => {
    const noFields = undefined as unknown as client.BookFields;
    await expect(client.createBook(P, noFields)).rejects.toBeInstanceOf(TypeError);
    const noList = undefined as unknown as [];
    await expect(client.saveCanvasPositions(P, noList)).rejects.toBeInstanceOf(TypeError);
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe('flushPendingSceneSave', () => {
  it.each([
    [
      'a scene, title trimmed',
      { sceneId: 's1', perspectiveId: '', title: '  Opening  ', content: '<p>x</p>' },
      'update_scene',
      { id: 's1', title: 'Opening', content: '<p>x</p>' },
    ],
    [
      'a scene when no perspective is named',
      { sceneId: 's1', perspectiveId: null, title: 'A', content: '' },
      'update_scene',
      { id: 's1', title: 'A', content: '' },
    ],
    [
      'the perspective when one is named',
      { sceneId: 's1', perspectiveId: 'v1', title: ' B ', content: '<p>y</p>' },
      'update_perspective',
      { id: 'v1', title: 'B', content: '<p>y</p>' },
    ],
  ])('saves %s', async (_name, record, command, args) => {
    await client.flushPendingSceneSave(record);
    expect(sent()).toEqual([command, args]);
  });

  it('never fails towards its caller', async () => {
    invoke.mockRejectedValueOnce('disk full');
    await expect(
      client.flushPendingSceneSave({ sceneId: 's1', title: 't', content: 'c' }),
    ).resolves.toBeUndefined();
  });
});

describe('uploadFile', () => {
  const joinPath = vi.mocked(bridge.joinPath);
  const writeFile = vi.mocked(bridge.writeFile);
  const mkdir = vi.mocked(bridge.mkdir);

  beforeEach(() => {
    vi.mocked(bridge.appDataDir).mockResolvedValue('/data/com.vesprel.corvane');
    joinPath.mockImplementation(async (...parts) => parts.join('/'));
    mkdir.mockResolvedValue(undefined);
    writeFile.mockResolvedValue(undefined);
  });

  function picked(name: string, text = 'bytes') {
    const bytes = new TextEncoder().encode(text);
    return { name, size: bytes.length, arrayBuffer: async () => bytes.buffer as ArrayBuffer };
  }

  it.each([
    ['Cover.JPG', 'jpg'],
    ['notes', 'notes'],
    ['archive.tar.gz', 'gz'],
    ['ends with a dot.', 'bin'],
    ['photo.jp-g', 'jpg'],
    ['.png', 'png'],
    ['bild.äöü', 'bin'],
    ['', 'bin'],
  ])('names %j with the extension %s', (name, extension) => {
    expect(client.uploadExtension(name)).toBe(extension);
  });

  it('stores the bytes under uploads/<project>/<uuid>.<ext> and answers the asset address', async () => {
    const result = await client.uploadFile(P, picked('Cover.JPG', 'hello'), 'book', 'b1');
    const folder = '/data/com.vesprel.corvane/uploads/p1';
    expect(mkdir).toHaveBeenCalledWith(folder, { recursive: true });
    const [path, bytes] = writeFile.mock.calls[0];
    expect(path).toMatch(new RegExp(`^${folder}/[0-9a-f-]{36}\\.jpg$`));
    expect(new TextDecoder().decode(bytes as ArrayBuffer)).toBe('hello');
    expect(result).toEqual({
      url: `/asset/${encodeURIComponent(path)}`,
      filename: 'Cover.JPG',
      size: 5,
    });
  });

  it('gives two uploads of one file two names', async () => {
    const file = picked('a.png');
    const first = await client.uploadFile(P, file);
    const second = await client.uploadFile(P, file);
    expect(first.url).not.toBe(second.url);
  });

  it('rejects with the file service error and writes nothing after it', async () => {
    mkdir.mockRejectedValueOnce('forbidden path: /elsewhere');
    await expect(client.uploadFile(P, picked('a.png'))).rejects.toBe('forbidden path: /elsewhere');
    expect(writeFile).not.toHaveBeenCalled();
  });

  it.each(['', '..', '../x', 'a/b', 'a\\b'])(
    'refuses the project id %j as a folder',
    async (id) => {
      await expect(client.uploadFile(id, picked('a.png'))).rejects.toMatch(/Invalid project id/);
      expect(mkdir).not.toHaveBeenCalled();
    },
  );
});
