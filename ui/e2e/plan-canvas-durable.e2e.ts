// What the author arranges on the plan canvas is stored as it is shown, and a
// reload shows what is stored: undo (which never takes back words typed since),
// link deletion, paste, split, merge and moves in the story tree.
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { dragBy } from './pointer';
import { seedProject, sqlRows, sqlText, type SeededProject } from './seed';

const app = setupApp();

const card = (page: Page, sceneId: string) => page.getByTestId(`scene-card-${sceneId}`);

const rows = (sql: string) => sqlRows(app.program, sql);

function seedHarbour(): SeededProject {
  return seedProject(app.program, 'Lantern Bay', [
    {
      title: 'Book One',
      chapters: [
        { title: 'Arrival', scenes: [{ title: 'Harbour' }, { title: 'Inn' }] },
        { title: 'Storm', scenes: [{ title: 'Cliffs' }, { title: 'Dunes' }] },
      ],
    },
  ]);
}

function seedThreeQuays(): SeededProject {
  return seedProject(app.program, 'Three Quays', [
    {
      title: 'Book One',
      chapters: [
        { title: 'Arrival', scenes: [{ title: 'Pier' }, { title: 'Inn' }, { title: 'Dock' }] },
      ],
    },
  ]);
}

/** The node keys of the story tree's rows that match `rows`, top to bottom. */
const treeOrder = (page: Page, rows: string) =>
  page
    .getByTestId('story-tree')
    .locator(rows)
    .evaluateAll((els) => els.map((el) => el.getAttribute('data-node-key')));

/** A screen point on the board in canvas coordinates, from the viewport's transform. */
async function toCanvas(page: Page, x: number, y: number) {
  const board = (await page.locator('.react-flow').boundingBox())!;
  const transform = await page
    .locator('.react-flow__viewport')
    .evaluate((el) => new DOMMatrixReadOnly(getComputedStyle(el).transform));
  return {
    x: (x - board.x - transform.e) / transform.a,
    y: (y - board.y - transform.f) / transform.d,
  };
}

const storedY = (projectId: string, sceneId: string) =>
  rows(
    `SELECT CAST(y AS INTEGER) FROM canvas_positions WHERE project_id = ${sqlText(projectId)} AND entity_type = 'scene' AND entity_id = ${sqlText(sceneId)};`,
  )[0];

async function link(projectId: string, from: string, to: string) {
  await app.program.ipc('save_canvas_connections', {
    projectId,
    connections: [
      {
        from_type: 'scene',
        from_id: from,
        to_type: 'scene',
        to_id: to,
        connection_type: 'scene_to_scene',
      },
    ],
  });
}

const storedLinks = (projectId: string) =>
  rows(
    `SELECT from_id || '>' || to_id FROM canvas_connections WHERE project_id = ${sqlText(projectId)};`,
  );

test('opening the board stores no positions: nothing moved', async () => {
  const project = seedHarbour();
  const { id: character } = await app.program.ipc<{ id: string }>('create_character', {
    projectId: project.id,
    name: 'Mara',
  });
  const at = (entity_type: string, entity_id: string, x: number, y: number, height: number) => ({
    entity_type,
    entity_id,
    x,
    y,
    width: entity_type === 'scene' ? 240 : 200,
    height,
    collapsed: false,
  });
  // Every record placed; the character's stored height is not the one its card
  // is drawn at, so the board's measure of it differs from what it was given.
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      ...project.sceneIds.map((id, i) => at('scene', id, 300 + i * 270, 0, 280)),
      at('character', character, 0, 0, 10),
    ],
  });
  const page = await app.blank();
  const saves: string[] = [];
  page.on('request', (r) => {
    if (r.url().includes('/ipc/save_canvas_positions')) saves.push(r.postData() ?? '');
  });
  await page.goto(app.url(`/projects/${project.id}`));
  await page.locator('.react-flow__node-character').waitFor();
  await card(page, project.sceneIds[3]).locator('.scene-card__summary').waitFor();
  // Longer than the 2 s a move waits before it is stored.
  await page.waitForTimeout(3500);
  expect(saves).toEqual([]);
});

test('a move undone stays undone after a reload', async () => {
  const project = seedHarbour();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await dragBy(page, `[data-testid=scene-card-${harbour}] .scene-card__breadcrumb`, 120, 260);
  // The drag is stored (and cached) before it is undone.
  await expect
    .poll(() => Number(storedY(project.id, harbour) ?? 0), { timeout: 10_000 })
    .toBeGreaterThan(200);
  await page.keyboard.press('Control+z');
  await expect.poll(() => storedY(project.id, harbour), { timeout: 10_000 }).toBe('50');

  await page.reload();
  await card(page, harbour).waitFor();
  // Back in its row beside the next card, as stored.
  const after = (await card(page, harbour).boundingBox())!;
  const inn = (await card(page, project.sceneIds[1]).boundingBox())!;
  expect(after.y).toBeCloseTo(inn.y, 0);
  expect(after.x).toBeLessThan(inn.x);
  // The next save (a small drag of another card) must not bring the dragged place back.
  await dragBy(
    page,
    `[data-testid=scene-card-${project.sceneIds[3]}] .scene-card__breadcrumb`,
    0,
    40,
  );
  await expect
    .poll(() => storedY(project.id, project.sceneIds[3]), { timeout: 10_000 })
    .not.toBe('50');
  expect(storedY(project.id, harbour)).toBe('50');
});

test('an undone move leaves the words typed since in the note, shown and stored', async () => {
  const project = seedHarbour();
  const { id: noteId } = await app.program.ipc<{ id: string }>('create_note', {
    projectId: project.id,
    title: '',
    content: 'First words',
    color: 'sky',
    tags: [],
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      {
        entity_type: 'note',
        entity_id: noteId,
        x: 0,
        y: 420,
        width: 220,
        height: 160,
        collapsed: false,
      },
    ],
  });
  const noteX = () =>
    rows(
      `SELECT CAST(x AS INTEGER) FROM canvas_positions WHERE entity_type = 'note' AND entity_id = ${sqlText(noteId)};`,
    )[0];
  const stored = () => rows(`SELECT content FROM notes WHERE id = ${sqlText(noteId)};`)[0];
  const page = await app.open(`/projects/${project.id}`);
  const note = page.getByTestId(`note-${noteId}`);
  await note.waitFor();
  await dragBy(page, `[data-testid=note-${noteId}]`, 150, 0);
  await expect.poll(() => Number(noteX()), { timeout: 10_000 }).toBeGreaterThan(100);

  const typeAtEnd = async (text: string) => {
    await note.locator('.note-node__body').click();
    await expect
      .poll(() =>
        note.locator('.ProseMirror').evaluate((el) => el.contains(document.activeElement)),
      )
      .toBe(true);
    await page.keyboard.press('Control+End');
    await page.keyboard.type(text);
    await expect.poll(stored, { timeout: 10_000 }).toContain(text);
    await page.getByTestId('canvas-board').click({ position: { x: 400, y: 30 } });
  };
  await typeAtEnd(' and more');
  await page.keyboard.press('Control+z');
  await expect.poll(noteX, { timeout: 10_000 }).toBe('0');
  await expect.poll(() => note.innerText()).toContain('First words and more');
  await typeAtEnd(' at last');
  expect(stored()).toContain('First words and more at last');
});

test("a link's delete button removes the link", async () => {
  const project = seedHarbour();
  const [harbour, inn, cliffs, dunes] = project.sceneIds;
  // Far apart, so the middle of the link lies on the empty board.
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      [harbour, 0, 0],
      [inn, 900, 0],
      [cliffs, 0, 600],
      [dunes, 900, 600],
    ].map(([id, x, y]) => ({
      entity_type: 'scene',
      entity_id: id,
      x,
      y,
      width: 240,
      height: 200,
      collapsed: false,
    })),
  });
  await link(project.id, harbour, inn);
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();
  const edge = page.locator('.react-flow__edge');
  await edge.waitFor({ state: 'attached' });
  const middle = () =>
    page.locator('.storyboard-edge__hit').evaluate((path) => {
      const line = path as SVGPathElement;
      const point = line.getPointAtLength(line.getTotalLength() / 2);
      const screen = point.matrixTransform(line.getScreenCTM()!);
      return `${Math.round(screen.x)},${Math.round(screen.y)}`;
    });
  // Once the board has placed the link, its middle stays where it is.
  let at = '';
  await expect.poll(async () => at === (at = await middle())).toBe(true);
  const [x, y] = at.split(',').map(Number);
  await page.mouse.click(x, y);
  // A click that would land on anything but the button fails here.
  await page.getByTitle('Delete edge').click({ timeout: 10_000 });
  await expect.poll(() => storedLinks(project.id), { timeout: 10_000 }).toEqual([]);
  expect(await edge.count()).toBe(0);
});

test('undoing a deleted scene stores it again whole: text, summary, cast, position and links', async () => {
  const project = seedHarbour();
  const [harbour, inn, cliffs] = project.sceneIds;
  await link(project.id, harbour, inn);
  // What the re-created scene must carry: every stored field the board holds.
  const inner = (sceneId: string) => `
    SELECT s.title, s.content, s.pov_character_id, s.mood, s.time_of_day, s.status, s.ai_summary, s.word_count,
      (SELECT group_concat(character_id) FROM scene_characters WHERE scene_id = s.id),
      (SELECT group_concat(place_id) FROM scene_places WHERE scene_id = s.id),
      (SELECT CAST(x AS INTEGER) || ',' || CAST(y AS INTEGER) || ',' || CAST(width AS INTEGER) || ',' || CAST(height AS INTEGER) FROM canvas_positions WHERE entity_type = 'scene' AND entity_id = s.id)
    FROM scenes s WHERE s.id = ${sqlText(sceneId)};`;
  app.program.sql(`
    INSERT INTO characters (id, project_id, name) VALUES ('mara', ${sqlText(project.id)}, 'Mara');
    INSERT INTO scene_characters (scene_id, character_id) VALUES (${sqlText(inn)}, 'mara');
    INSERT INTO places (id, project_id, name) VALUES ('inn-hall', ${sqlText(project.id)}, 'Inn hall');
    INSERT INTO scene_places (scene_id, place_id) VALUES (${sqlText(inn)}, 'inn-hall');
    UPDATE scenes SET content = '<p>The lamp <em>gutters</em> by the door.</p>', word_count = 6, pov_character_id = 'mara', mood = 'tense',
      time_of_day = 'night', status = 'revision', ai_summary = 'Mara waits at the inn.' WHERE id = ${sqlText(inn)};
    INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height)
      VALUES ('inn-pos', ${sqlText(project.id)}, 'scene', ${sqlText(inn)}, 610, 330, 260, 180);`);
  const before = rows(inner(inn));
  expect(before[0]).toContain('Mara waits at the inn.|6|mara|inn-hall|610,330,260,180');
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();
  await page.locator('.react-flow__edge').waitFor({ state: 'attached' });
  await card(page, inn).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Backspace');
  const arrival = project.books[0].chapters[0].id;
  const innRows = () =>
    rows(`SELECT id FROM scenes WHERE title = 'Inn' AND chapter_id = ${sqlText(arrival)};`);
  await expect.poll(innRows, { timeout: 10_000 }).toEqual([]);
  await expect.poll(() => storedLinks(project.id), { timeout: 10_000 }).toEqual([]);

  await page.keyboard.press('Control+z');
  await expect.poll(() => innRows().length, { timeout: 10_000 }).toBe(1);
  const newInn = innRows()[0];
  await expect
    .poll(() => storedLinks(project.id), { timeout: 10_000 })
    .toEqual([`${harbour}>${newInn}`]);
  await expect.poll(() => rows(inner(newInn)), { timeout: 10_000 }).toEqual(before);
  await page.reload();
  await card(page, cliffs).waitFor();
  await expect.poll(() => page.locator('.react-flow__edge').count()).toBe(1);
});

test("a deleted scene brought back by undo keeps its place among its chapter's scenes", async () => {
  const project = seedThreeQuays();
  const [pier, inn, dock] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();
  await card(page, inn).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Backspace');
  const arrival = sqlText(project.books[0].chapters[0].id);
  const innRows = () =>
    rows(`SELECT id FROM scenes WHERE title = 'Inn' AND chapter_id = ${arrival};`);
  await expect.poll(innRows, { timeout: 10_000 }).toEqual([]);
  await page.keyboard.press('Control+z');
  await expect.poll(() => innRows().length, { timeout: 10_000 }).toBe(1);
  const expected = [pier, innRows()[0], dock];
  const storedOrder = () =>
    rows(`SELECT id FROM scenes WHERE chapter_id = ${arrival} ORDER BY sequence;`);
  await expect.poll(storedOrder, { timeout: 10_000 }).toEqual(expected);
  await page.reload();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  const shownOrder = () => treeOrder(page, '.vc-tree-scene');
  await expect.poll(shownOrder).toEqual(expected.map((id) => `scene:${id}`));
});

test('a pasted scene is stored where it was pasted', async () => {
  const project = seedHarbour();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await card(page, harbour).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Control+c');
  const board = (await page.getByTestId('canvas-board').boundingBox())!;
  const click = { x: board.x + board.width - 300, y: board.y + board.height - 200 };
  await page.mouse.click(click.x, click.y);
  const target = await toCanvas(page, click.x, click.y);
  await page.keyboard.press('Control+v');
  const copies = () =>
    rows(
      `SELECT s.id || '|' || CAST(ROUND(p.x) AS INTEGER) || '|' || CAST(ROUND(p.y) AS INTEGER) FROM scenes s LEFT JOIN canvas_positions p ON p.entity_type = 'scene' AND p.entity_id = s.id WHERE s.title = 'Harbour (copy)' AND s.chapter_id = ${sqlText(project.books[0].chapters[0].id)};`,
    );
  await expect.poll(() => copies()[0]?.split('|')[1] ?? '', { timeout: 10_000 }).not.toBe('');
  const [, x, y] = copies()[0].split('|').map(Number);
  expect(x).toBeCloseTo(target.x, -1);
  expect(y).toBeCloseTo(target.y, -1);
  expect(page.consoleLines.filter((l) => l.includes('UNIQUE'))).toEqual([]);
});

test.each([
  ['written in since the paste, is kept with its words', ' Written in the copy.', false],
  ['given a perspective since the paste, is kept with it', '', true],
  ['only looked at in Write, is taken back', '', false],
])('a pasted scene, %s, by the undo of the paste', async (_, typed, perspective) => {
  const project = seedHarbour();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await card(page, harbour).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Control+c');
  const board = (await page.getByTestId('canvas-board').boundingBox())!;
  await page.mouse.click(board.x + board.width - 300, board.y + board.height - 200);
  await page.keyboard.press('Control+v');
  const copy = () =>
    rows(
      `SELECT s.id FROM scenes s JOIN canvas_positions p ON p.entity_type = 'scene' AND p.entity_id = s.id WHERE s.title = 'Harbour (copy)' AND s.chapter_id = ${sqlText(project.books[0].chapters[0].id)};`,
    )[0];
  await expect.poll(copy, { timeout: 10_000 }).toBeTruthy();
  const copyId = copy();
  await card(page, copyId).click({ button: 'right', position: { x: 40, y: 10 } });
  await page.getByRole('menuitem', { name: 'Open in Editor' }).click();
  const editor = page.locator('.scene-editor .ProseMirror');
  await editor.waitFor();
  if (typed) {
    await editor.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(typed);
  }
  if (perspective) {
    await app.program.ipc('create_perspective', {
      sceneId: copyId,
      bookId: project.books[0].id,
      chapterId: project.books[0].chapters[0].id,
      title: 'The ferryman',
    });
  }
  // Straight back and undone: the switch sends the words the autosave still holds.
  await page.getByRole('tab', { name: 'Plan' }).click();
  await card(page, harbour).waitFor();
  await page.keyboard.press('Control+z');
  const storedCopies = () => rows(`SELECT content FROM scenes WHERE id = ${sqlText(copyId)};`);
  const perspectives = () =>
    rows(`SELECT title FROM scene_perspectives WHERE scene_id = ${sqlText(copyId)};`);
  if (perspective) {
    await page.getByText('A pasted copy written in since the paste was kept').waitFor();
    await card(page, copyId).waitFor();
    expect(perspectives()).toEqual(['The ferryman']);
  } else if (typed) {
    await page.getByText('A pasted copy written in since the paste was kept').waitFor();
    await card(page, copyId).waitFor();
    expect(storedCopies()[0]).toContain('Written in the copy.');
    await page.getByRole('tab', { name: 'Write' }).click();
    await expect.poll(() => editor.textContent()).toContain('Written in the copy.');
    expect(await page.getByText('Scene not found').count()).toBe(0);
    await page.reload();
    await page.getByRole('tab', { name: 'Plan' }).click();
    await card(page, copyId).waitFor();
  } else {
    await expect.poll(storedCopies, { timeout: 10_000 }).toEqual([]);
    await expect.poll(() => card(page, copyId).count()).toBe(0);
  }
});

test('a pasted note typed in since the paste is kept by its undo, with the words typed', async () => {
  const project = seedHarbour();
  const { id: noteId } = await app.program.ipc<{ id: string }>('create_note', {
    projectId: project.id,
    title: '',
    content: 'Tide tables',
    color: 'sky',
    tags: [],
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      {
        entity_type: 'note',
        entity_id: noteId,
        x: 0,
        y: 420,
        width: 220,
        height: 160,
        collapsed: false,
      },
    ],
  });
  const page = await app.open(`/projects/${project.id}`);
  await page.getByTestId(`note-${noteId}`).waitFor();
  await page.getByTestId(`note-${noteId}`).click({ position: { x: 10, y: 5 } });
  await page.keyboard.press('Control+c');
  const board = (await page.getByTestId('canvas-board').boundingBox())!;
  await page.mouse.click(board.x + board.width - 300, board.y + board.height - 200);
  await page.keyboard.press('Control+v');
  const copies = () =>
    rows(
      `SELECT id || '|' || content FROM notes WHERE project_id = ${sqlText(project.id)} AND id <> ${sqlText(noteId)};`,
    );
  await expect.poll(() => copies().length, { timeout: 10_000 }).toBe(1);
  const copyId = copies()[0].split('|')[0];
  const copy = page.getByTestId(`note-${copyId}`);
  await copy.locator('.note-node__body').click();
  await expect
    .poll(() => copy.locator('.ProseMirror').evaluate((el) => el.contains(document.activeElement)))
    .toBe(true);
  await page.keyboard.press('Control+End');
  await page.keyboard.type(' for the crossing');
  await page.getByTestId('canvas-board').click({ position: { x: 400, y: 30 } });
  await expect.poll(copies, { timeout: 10_000 }).toEqual([expect.stringContaining('crossing')]);
  await page.keyboard.press('Control+z');
  await page.getByText('A pasted copy written in since the paste was kept').waitFor();
  await expect.poll(() => copy.innerText()).toContain('Tide tables for the crossing');
  expect(copies()).toEqual([expect.stringContaining('crossing')]);
});

test('a pasted scene takes its stored place in the story tree, last in its chapter', async () => {
  const project = seedThreeQuays();
  const [pier, inn, dock] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, pier).waitFor();
  await card(page, pier).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Control+c');
  const board = (await page.getByTestId('canvas-board').boundingBox())!;
  await page.mouse.click(board.x + board.width - 300, board.y + board.height - 200);
  await page.keyboard.press('Control+v');
  const copy = () =>
    rows(
      `SELECT id FROM scenes WHERE title = 'Pier (copy)' AND chapter_id = ${sqlText(project.books[0].chapters[0].id)};`,
    )[0];
  await expect.poll(copy, { timeout: 10_000 }).toBeTruthy();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  const shownOrder = () => treeOrder(page, '.vc-tree-scene');
  const expected = [pier, inn, dock, copy()].map((id) => `scene:${id}`);
  await expect.poll(shownOrder).toEqual(expected);
  await page.reload();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  await expect.poll(shownOrder).toEqual(expected);
});

test('a scene written in the editor splits between its paragraphs', async () => {
  const project = seedHarbour();
  const [harbour] = project.sceneIds;
  await app.program.ipc('update_scene', {
    id: harbour,
    content: '<p>Boats come in.</p><p>Gulls cry.</p><h2>Night</h2>',
  });
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await card(page, harbour).click({ button: 'right', position: { x: 40, y: 10 } });
  await page.getByRole('menuitem', { name: 'Split Scene...' }).click();
  const dialog = page.getByRole('dialog', { name: 'Split Scene' });
  await dialog.waitFor();
  expect(await dialog.locator('.vc-split-piece').allTextContents()).toEqual([
    'Boats come in.',
    'Gulls cry.',
    'Night',
  ]);
  await dialog.getByRole('button', { name: 'Split here' }).nth(1).click();
  const texts = () =>
    rows(
      `SELECT title || '|' || content FROM scenes WHERE title LIKE 'Harbour%' AND chapter_id = ${sqlText(project.books[0].chapters[0].id)} ORDER BY sequence;`,
    );
  await expect
    .poll(texts, { timeout: 10_000 })
    .toEqual(['Harbour|<p>Boats come in.</p><p>Gulls cry.</p>', 'Harbour (cont.)|<h2>Night</h2>']);
});

test("merging keeps the absorbed scene's perspectives", async () => {
  const project = seedHarbour();
  const [harbour, inn] = project.sceneIds;
  const bookId = project.books[0].id;
  const chapterId = project.books[0].chapters[0].id;
  await app.program.ipc('update_scene', { id: inn, content: '<p>Warm fire.</p>' });
  await app.program.ipc('create_perspective', {
    sceneId: inn,
    bookId,
    chapterId,
    title: 'The innkeeper',
  });
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await card(page, harbour).click({ button: 'right', position: { x: 40, y: 10 } });
  await page.getByRole('menuitem', { name: 'Merge with "Inn"' }).click();
  await expect
    .poll(() => rows(`SELECT count(*) FROM scenes WHERE id = ${sqlText(inn)};`)[0], {
      timeout: 10_000,
    })
    .toBe('0');
  expect(
    rows(
      `SELECT scene_id || '|' || title FROM scene_perspectives WHERE chapter_id = ${sqlText(chapterId)};`,
    ),
  ).toEqual([`${harbour}|The innkeeper`]);
});

test('a scene moved in the story tree shows last in its new chapter at once', async () => {
  const project = seedHarbour();
  const [harbour, , cliffs, dunes] = project.sceneIds;
  const storm = project.books[0].chapters[1].id;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  const tree = page.getByTestId('story-tree');
  const row = (key: string) => tree.locator(`[data-node-key="${key}"]`);
  await row(`scene:${harbour}`).dragTo(row(`chapter:${storm}`));
  const shownOrder = () => treeOrder(page, '.vc-tree-scene');
  const expected = [
    `scene:${project.sceneIds[1]}`,
    `scene:${cliffs}`,
    `scene:${dunes}`,
    `scene:${harbour}`,
  ];
  await expect.poll(shownOrder).toEqual(expected);
  await expect
    .poll(() => rows(`SELECT chapter_id FROM scenes WHERE id = ${sqlText(harbour)};`)[0], {
      timeout: 10_000,
    })
    .toBe(storm);
  await page.reload();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  await expect.poll(shownOrder).toEqual(expected);
});

test('a chapter moved in the story tree shows last in its new book at once', async () => {
  const project = seedProject(app.program, 'Two Shores', [
    {
      title: 'North',
      chapters: [
        { title: 'Ferry', scenes: [{ title: 'Deck' }] },
        { title: 'Quay', scenes: [] },
      ],
    },
    {
      title: 'South',
      chapters: [
        { title: 'Market', scenes: [] },
        { title: 'Lighthouse', scenes: [] },
      ],
    },
  ]);
  const [north, south] = project.books;
  const [ferry] = north.chapters;
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('button', { name: 'Story Tree' }).click();
  const tree = page.getByTestId('story-tree');
  const row = (key: string) => tree.locator(`[data-node-key="${key}"]`);
  const shownOrder = () => treeOrder(page, '[data-node-key^="chapter:"]');
  await row(`chapter:${ferry.id}`).dragTo(row(`book:${south.id}`));
  const expected = [north.chapters[1], ...south.chapters, ferry].map((c) => `chapter:${c.id}`);
  await expect.poll(shownOrder).toEqual(expected);
  await expect
    .poll(() => rows(`SELECT book_id FROM chapters WHERE id = ${sqlText(ferry.id)};`)[0], {
      timeout: 10_000,
    })
    .toBe(south.id);
  await page.reload();
  await page.getByRole('button', { name: 'Story Tree' }).click();
  await expect.poll(shownOrder).toEqual(expected);
});

test('a card shows no summary images and cuts a long breadcrumb; the last tutorial step', async () => {
  const project = seedProject(app.program, 'Long Names', [
    {
      title: 'The Very Long Book Title That Goes On And On Across The Whole Board',
      chapters: [{ title: 'An Equally Long Chapter Title', scenes: [{ title: 'Pier' }] }],
    },
  ]);
  const [pier] = project.sceneIds;
  const imageUrl = `${app.program.baseUrl}summary-image.png`;
  await app.program.ipc('update_scene', {
    id: pier,
    aiSummary: JSON.stringify({
      html: `<p>Fog on the pier.</p><p><img src="${imageUrl}" alt="pier"></p>`,
      fontSize: null,
      vAlign: 'top',
    }),
  });
  const page = await app.blank({ onboarding: true });
  const fetched: string[] = [];
  page.on('request', (request) => {
    if (request.url().includes('summary-image')) fetched.push(request.url());
  });
  await page.goto(app.url(`/projects/${project.id}`));
  await page.getByRole('heading', { name: 'Welcome to Your Canvas' }).waitFor();
  for (let i = 0; i < 5; i++) await page.getByRole('button', { name: 'Next' }).click();
  await page.getByRole('heading', { name: "You're All Set" }).waitFor();
  const dialogText = await page.locator('.vc-tutorial').textContent();
  expect(dialogText).toContain('bottom-right corner — it’ll guide you');

  await page.getByRole('button', { name: 'Get Started' }).click();
  await card(page, pier).waitFor();
  expect(await card(page, pier).locator('.scene-card__summary').textContent()).toContain(
    'Fog on the pier.',
  );
  expect(await card(page, pier).locator('img').count()).toBe(0);
  expect(fetched).toEqual([]);

  const cardBox = (await card(page, pier).boundingBox())!;
  const crumb = card(page, pier).locator('.scene-card__breadcrumb');
  const crumbText = crumb.locator('.scene-card__breadcrumb-text');
  const [scrollWidth, clientWidth, overflow] = await crumbText.evaluate((el) => [
    el.scrollWidth,
    el.clientWidth,
    getComputedStyle(el).textOverflow,
  ]);
  expect(scrollWidth).toBeGreaterThan(clientWidth);
  expect(overflow).toBe('ellipsis');
  const textBox = (await crumbText.boundingBox())!;
  expect(textBox.x + textBox.width).toBeLessThanOrEqual(cardBox.x + cardBox.width + 1);
});
