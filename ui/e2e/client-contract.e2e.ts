// The command client against the real program: every wrapper is called with the
// arguments a view would give it, and the native side must accept its command
// name, its keys and their types. Runs in node: the bridge's requests go to the
// program with the run's cookie.
import { beforeAll, expect, test, vi } from 'vitest';
import * as client from '../shell/commands';
import { setupApp } from './harness';

const app = setupApp();
const called = new Set<string>();

// Each wrapper call goes through here, so the last test can tell which were used.
const c = new Proxy(client, {
  get(target, name: string) {
    const value = target[name as keyof typeof client];
    if (typeof value !== 'function') return value;
    return (...args: unknown[]) => {
      called.add(name);
      return (value as (...a: unknown[]) => unknown)(...args);
    };
  },
}) as typeof client;

beforeAll(() => {
  const realFetch = globalThis.fetch;
  vi.stubGlobal('fetch', (address: string, init: RequestInit = {}) =>
    realFetch(new URL(address, app.program.baseUrl), {
      ...init,
      headers: {
        ...(init.headers as Record<string, string>),
        Cookie: `vesprel_secret=${app.program.secret}`,
      },
    }),
  );
});

test('every wrapper is accepted by its command', async () => {
  const project = await app.program.ipc<{ id: string }>('create_project', {
    title: 'Contract',
    genres: ['fantasy'],
  });
  const projectId = project.id;

  // Manuscript
  const { book } = await c.createBook(projectId, { title: 'Book' });
  expect(book.title).toBe('Book');
  expect((await c.getBook(projectId, book.id)).book.id).toBe(book.id);
  expect((await c.updateBook(projectId, book.id, { description: 'About' })).book.description).toBe(
    'About',
  );
  const { book: other } = await c.createBook(projectId, { title: 'Other', image_url: null });
  const { chapter } = await c.createChapter(projectId, book.id, { title: 'One' });
  expect((await c.getChapter(projectId, book.id, chapter.id)).chapter.book_title).toBe('Book');
  await c.updateChapter(projectId, book.id, chapter.id, { summary: 'Sum' });
  const { chapter: moved } = await c.createChapter(projectId, book.id, { title: 'Two' });
  expect((await c.reparentChapter(projectId, moved.id, other.id)).chapter.book_id).toBe(other.id);

  const { scene } = await c.createScene(projectId, book.id, chapter.id, {
    title: 'Harbour',
    content: '<p>one two</p>',
    time_of_day: 'dawn',
  });
  expect(scene.word_count).toBe(2);
  const { scene: second } = await c.createScene(projectId, book.id, chapter.id, { title: 'Inn' });
  expect((await c.listProjectScenes(projectId)).data).toHaveLength(2);
  expect((await c.listChapterScenes(projectId, book.id, chapter.id)).data).toHaveLength(2);
  await c.updateScene(projectId, book.id, chapter.id, scene.id, {
    title: 'Harbour',
    content: '<p>first</p>\n\n<p>second part</p>',
    mood: null,
  });
  const detail = (await c.getScene(projectId, book.id, chapter.id, scene.id)).scene;
  expect(detail.word_count).toBe(3);
  expect(detail.characters).toEqual([]);
  await c.resequenceChapterScenes(projectId, chapter.id, [
    { scene_id: second.id, sequence: 5 },
    { scene_id: scene.id, sequence: 4 },
  ]);
  const split = await c.splitScene(projectId, scene.id, 1);
  expect(split.new_scene.title).toBe('Harbour (cont.)');
  const merged = await c.mergeScenes(projectId, scene.id, split.new_scene.id);
  expect(merged.deleted_scene_id).toBe(split.new_scene.id);
  expect((await c.reparentScene(projectId, second.id, moved.id)).scene.chapter_id).toBe(moved.id);

  // Story bible
  const { character } = await c.createCharacter(projectId, { name: 'Ann', traits: ['brave'] });
  const { character: bob } = await c.createCharacter(projectId, { name: 'Bob' });
  expect((await c.getCharacter(projectId, character.id)).character.traits).toEqual(['brave']);
  await c.updateCharacter(projectId, character.id, { role: 'Lead', avatar_url: null });
  expect((await c.listCharacters(projectId)).data.map((x) => x.name)).toEqual(['Ann', 'Bob']);
  const { relationship } = await c.createCharacterRelationship(projectId, character.id, {
    target_character_id: bob.id,
    type: 'ally',
  });
  expect(relationship.target_character_name).toBe('Bob');
  await c.updateCharacterRelationship(projectId, character.id, relationship.id, { type: 'rival' });
  expect((await c.listCharacterRelationships(projectId, character.id)).data[0].type).toBe('rival');
  await c.deleteCharacterRelationship(projectId, character.id, relationship.id);
  const { place } = await c.createPlace(projectId, { name: 'Quay' });
  await c.getPlace(projectId, place.id);
  await c.updatePlace(projectId, place.id, { atmosphere: 'salt' });
  expect((await c.listPlaces(projectId)).data).toHaveLength(1);

  // Perspectives
  const { perspective } = await c.createPerspective(projectId, scene.id, {
    book_id: book.id,
    chapter_id: chapter.id,
    title: 'Ann sees it',
  });
  await c.updatePerspective(projectId, scene.id, perspective.id, { content: '<p>seen</p>' });
  expect((await c.listPerspectives(projectId, scene.id)).data).toHaveLength(1);
  await c.assignCharacterToPerspective(projectId, scene.id, perspective.id, character.id);
  await c.assignPlaceToPerspective(projectId, scene.id, perspective.id, place.id);
  const pov = (await c.getPerspective(projectId, scene.id, perspective.id)).perspective;
  expect([pov.content, pov.characters.length, pov.places.length]).toEqual(['<p>seen</p>', 1, 1]);
  await c.unassignCharacterFromPerspective(projectId, scene.id, perspective.id, character.id);
  await c.unassignPlaceFromPerspective(projectId, scene.id, perspective.id, place.id);

  // Plan canvas
  await c.assignCharacterToScene(projectId, scene.id, character.id);
  await c.assignPlaceToScene(projectId, scene.id, place.id);
  await c.saveCanvasPositions(projectId, [
    { entity_type: 'scene', entity_id: scene.id, x: 10, y: 20 },
    { entity_type: 'character', entity_id: character.id, x: 300, y: 20, width: 200, id: 'ignored' },
  ]);
  await c.saveCanvasConnections(projectId, [
    {
      from_type: 'scene',
      from_id: scene.id,
      to_type: 'character',
      to_id: character.id,
      connection_type: 'scene_to_character',
    },
  ]);
  const { note } = await c.createNote(projectId, {});
  expect(note.color).toBe('yellow');
  await c.updateNote(projectId, note.id, { title: 'Idea', tags: ['x'] });
  const { frame } = await c.createFrame(projectId, { title: 'Act I' });
  await c.updateFrame(projectId, frame.id, { color: 'gold' });
  const data = await c.fetchCanvasData(projectId);
  expect(data.positions).toHaveLength(2);
  expect(data.positions.find((p) => p.entity_type === 'scene')).toMatchObject({
    width: 0,
    height: 0,
    collapsed: false,
  });
  expect(data.connections).toHaveLength(1);
  expect([data.scene_characters.length, data.scene_places.length]).toEqual([1, 1]);
  await c.unassignCharacterFromScene(projectId, scene.id, character.id);
  await c.unassignPlaceFromScene(projectId, scene.id, place.id);
  await c.deleteNote(projectId, note.id);
  await c.deleteFrame(projectId, frame.id);

  // Write mode
  const revision = await c.createManualRevision(projectId, scene.id, 'Draft 1');
  expect(revision.revision_type).toBe('manual');
  expect((await c.listRevisions(projectId, scene.id)).map((r) => r.id)).toContain(revision.id);
  expect((await c.getRevision(projectId, scene.id, revision.id)).label).toBe('Draft 1');
  expect((await c.createAutoRevision(projectId, scene.id, 'hash-1')).revision?.id).toBeTruthy();
  expect(await c.createAutoRevision(projectId, scene.id, 'hash-1')).toEqual({ skipped: true });
  const restored = await c.restoreRevision(projectId, scene.id, revision.id);
  expect(restored.scene.id).toBe(scene.id);
  await c.upsertDailyGoal(500);
  await c.upsertMonthlyGoal(9000, '2026-12');
  const stats = await c.fetchWritingStats(projectId);
  expect(stats.goals.daily.word_count).toBe(500);
  await c.deleteDailyGoal();
  await c.deleteMonthlyGoal('2026-12');

  // Finalize
  expect(await c.getBookLayoutSettings(projectId, book.id)).toEqual({
    layoutSettings: null,
    coverImageUrl: null,
  });
  await c.saveBookLayoutSettings(projectId, book.id, { trim: '6x9' });
  const bookRevision = await c.createBookRevision(projectId, book.id, 'Print');
  expect((await c.listBookRevisions(projectId, book.id)).revisions[0].id).toBe(bookRevision.id);
  expect((await c.getBookRevision(projectId, book.id, bookRevision.id)).layoutSettings).toEqual({
    trim: '6x9',
  });
  expect((await c.restoreBookRevision(projectId, book.id, bookRevision.id)).ok).toBe(true);
  await c.deleteBookRevision(projectId, book.id, bookRevision.id);
  const exported = await c.fetchExportData(projectId, book.id, 'docx');
  expect(exported.chapters.map((ch) => ch.title)).toEqual(['One']);
  expect(await c.fetchBookPreviewData(projectId, book.id)).toEqual(exported);

  // Removal, referring rows first
  await c.deletePerspective(projectId, scene.id, perspective.id);
  await c.deletePlace(projectId, place.id);
  await c.deleteCharacter(projectId, bob.id);
  await c.deleteScene(projectId, book.id, chapter.id, scene.id);
  await c.deleteChapter(projectId, book.id, chapter.id);
  await c.deleteBook(projectId, other.id);
  const left = await c.fetchCanvasData(projectId);
  expect([left.books.length, left.chapters.length, left.scenes.length]).toEqual([1, 0, 0]);

  const wrappers = Object.keys(client).filter(
    (name) =>
      typeof client[name as keyof typeof client] === 'function' &&
      // Not wrappers of a command: uploads, the close's flush, and a reading of a failure.
      !['uploadFile', 'uploadExtension', 'flushPendingSceneSave', 'isSceneGone'].includes(name),
  );
  expect(wrappers.filter((name) => !called.has(name))).toEqual([]);
});

test('a refusal reaches the caller as the plain error text', async () => {
  await expect(c.getBook('p', 'no-such-book')).rejects.toBe(
    'no rows returned by a query that expected to return at least one row',
  );
  await expect(c.createScene('p', 'b', 'ch', {})).rejects.toMatch(
    /^invalid args `title` for command `create_scene`/,
  );
});

test('uploadFile stores the picture in the upload folder and the asset address shows it', async () => {
  const bytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
  const picked = new File([bytes], 'Cover.PNG', { type: 'image/png' });
  const first = await client.uploadFile('project-1', picked, 'book');
  const second = await client.uploadFile('project-1', picked, 'book');
  expect(first.url).not.toBe(second.url);
  expect(first).toMatchObject({ filename: 'Cover.PNG', size: 7 });
  const stored = decodeURIComponent(first.url.replace(/^\/asset\//, ''));
  expect(stored).toMatch(
    new RegExp(`^${app.program.dataDir}/uploads/project-1/[0-9a-f-]{36}\\.png$`),
  );
  const shown = await fetch(first.url);
  expect(shown.status).toBe(200);
  expect(new Uint8Array(await shown.arrayBuffer())).toEqual(bytes);
});

test('flushPendingSceneSave sends the newest text, trimmed title', async () => {
  const project = await app.program.ipc<{ id: string }>('create_project', {
    title: 'Flush',
    genres: [],
  });
  const { book } = await client.createBook(project.id, { title: 'B' });
  const { chapter } = await client.createChapter(project.id, book.id, { title: 'C' });
  const { scene } = await client.createScene(project.id, book.id, chapter.id, { title: 'Old' });
  await client.flushPendingSceneSave({
    sceneId: scene.id,
    perspectiveId: '',
    title: '  New title  ',
    content: '<p>last words typed</p>',
  });
  const saved = (await client.getScene(project.id, book.id, chapter.id, scene.id)).scene;
  expect([saved.title, saved.content, saved.word_count]).toEqual([
    'New title',
    '<p>last words typed</p>',
    3,
  ]);
});
