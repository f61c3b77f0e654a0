import { randomUUID } from 'node:crypto';
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { dragBy } from './pointer';
import { seedProject, sqlRows, sqlText } from './seed';

const app = setupApp();

function seedStory() {
  return seedProject(app.program, 'Lantern Bay', [
    {
      title: 'Book One',
      chapters: [
        { title: 'Arrival', scenes: [{ title: 'Harbour' }, { title: 'Inn' }] },
        { title: 'Storm', scenes: [{ title: 'Cliffs' }] },
      ],
    },
    { title: 'Book Two', chapters: [{ title: 'Return', scenes: [{ title: 'Ferry' }] }] },
  ]);
}

const card = (page: Page, sceneId: string) => page.getByTestId(`scene-card-${sceneId}`);

const rows = (sql: string) => sqlRows(app.program, sql);

test('a project opens on its plan canvas; dragging a card stores every position', async () => {
  const project = seedStory();
  const [harbour, , cliffs, ferry] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, ferry).waitFor();
  expect(await page.locator('.scene-card').count()).toBe(4);
  expect(await card(page, harbour).textContent()).toContain('Book One › Arrival');
  expect(await card(page, cliffs).textContent()).toContain('Book One › Storm');
  expect(await card(page, ferry).textContent()).toContain('Book Two › Return');
  // Cards are coloured by book and chapter: the two chapters of book one differ.
  const header = (id: string) =>
    card(page, id)
      .locator('.scene-card__header')
      .evaluate((el) => getComputedStyle(el).backgroundColor);
  expect(await header(harbour)).not.toBe(await header(cliffs));
  await app.screenshot(page, 'opened');

  const before = await card(page, harbour).boundingBox();
  await dragBy(page, `[data-testid=scene-card-${harbour}] .scene-card__breadcrumb`, 150, 220);
  const after = await card(page, harbour).boundingBox();
  expect(after!.y - before!.y).toBeGreaterThan(100);

  const stored = () =>
    rows(
      `SELECT entity_type || ':' || entity_id || ':' || CAST(y AS INTEGER) FROM canvas_positions WHERE project_id = ${sqlText(project.id)} ORDER BY entity_id;`,
    );
  // The automatic layout's own save (every card, the harbour at y 50) may land
  // first; the drag's save follows it and moves the harbour well below.
  const storedHarbourY = () => {
    const row = stored().find((r) => r.startsWith(`scene:${harbour}:`));
    return row ? Number(row.split(':')[2]) : 0;
  };
  await expect.poll(storedHarbourY, { timeout: 10_000 }).toBeGreaterThan(150);
  expect(stored()).toHaveLength(4);
  await app.screenshot(page, 'dragged');

  // Undo puts the card back where the drag began and stores that.
  await page.keyboard.press('Control+z');
  await expect
    .poll(() => stored().find((r) => r.startsWith(`scene:${harbour}:`)), { timeout: 10_000 })
    .toBe(`scene:${harbour}:50`);
  await expect
    .poll(async () => (await card(page, harbour).boundingBox())!.y)
    .toBeCloseTo(before!.y, 0);
});

test('the board is first drawn with its cards, never empty', async () => {
  const project = seedStory();
  const page = await app.blank();
  // Each frame notes whether it is about to show the board without a card.
  await page.context().addInitScript(`(() => {
    window.__emptyBoardFrames = 0;
    const look = () => {
      if (document.querySelector('.react-flow') && !document.querySelector('.react-flow__node'))
        window.__emptyBoardFrames++;
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  })();`);
  await page.goto(app.url(`/projects/${project.id}`));
  await card(page, project.sceneIds[3]).waitFor();
  expect(
    await page.evaluate(
      () => (window as unknown as { __emptyBoardFrames: number }).__emptyBoardFrames,
    ),
  ).toBe(0);
});

test("a card's link bands are drawn as the platform's own handles are, before and after the pointer comes", async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  const bands = () =>
    card(page, harbour).evaluate((el) =>
      [...el.querySelectorAll('.react-flow__handle')].map((h) =>
        [...h.attributes]
          .map((a) => `${a.name}=${a.value}`)
          .sort()
          .join(' '),
      ),
    );
  const atRest = await bands();
  expect(atRest).toHaveLength(8);
  await card(page, harbour).locator('.scene-card__title').hover();
  expect(await bands()).toEqual(atRest);
});

test.each(['character', 'place'])(
  "the link handles of a placed %s are drawn as the platform's own are, before and after the pointer comes, and draw a link",
  async (kind) => {
    const project = seedStory();
    const id = randomUUID();
    const table = kind === 'character' ? 'characters' : 'places';
    app.program.sql(
      `INSERT INTO ${table} (id, project_id, name) VALUES (${sqlText(id)}, ${sqlText(project.id)}, 'Mara');` +
        `INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height) VALUES (${sqlText(randomUUID())}, ${sqlText(project.id)}, '${kind}', ${sqlText(id)}, -400, 0, 200, 100);`,
    );
    const page = await app.open(`/projects/${project.id}`);
    const node = page.locator(`.react-flow__node[data-id="${kind}:${id}"]`);
    await node.locator('.entity-node__name').waitFor();
    const handles = () =>
      node.evaluate((el) =>
        [...el.querySelectorAll('.react-flow__handle')].map((h) =>
          [...h.attributes]
            .map((a) => `${a.name}=${a.value}`)
            .sort()
            .join(' '),
        ),
      );
    const atRest = await handles();
    expect(atRest).toHaveLength(2);
    // The pointer comes straight onto the outgoing handle and draws a link from it.
    const from = await node.locator('.react-flow__handle-right').boundingBox();
    await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2);
    expect(await handles()).toEqual(atRest);
    const [harbour] = project.sceneIds;
    const to = await card(page, harbour).boundingBox();
    await page.mouse.down();
    for (let i = 1; i <= 10; i++)
      await page.mouse.move(
        from!.x + ((to!.x + 4 - from!.x) * i) / 10,
        from!.y + ((to!.y + to!.height / 2 - from!.y) * i) / 10,
      );
    await page.mouse.up();
    const links = () =>
      rows(
        `SELECT from_id || '>' || to_id || ':' || connection_type FROM canvas_connections WHERE project_id = ${sqlText(project.id)};`,
      );
    await expect.poll(links, { timeout: 10_000 }).toEqual([`${id}>${harbour}:${kind}_to_scene`]);
  },
);

test('connecting two cards stores the link; a note is created, edited and undone', async () => {
  const project = seedStory();
  const [harbour, inn] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();

  // Draw a link from the right side of one card to the left side of the next.
  const from = await card(page, harbour).boundingBox();
  const to = await card(page, inn).boundingBox();
  await page.mouse.move(from!.x + from!.width + 2, from!.y + from!.height / 2 + 20);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++)
    await page.mouse.move(
      from!.x + from!.width + ((to!.x + 4 - from!.x - from!.width) * i) / 10,
      to!.y + to!.height / 2 + 20,
    );
  await page.mouse.up();
  const links = () =>
    rows(
      `SELECT from_id || '>' || to_id || ':' || connection_type FROM canvas_connections WHERE project_id = ${sqlText(project.id)};`,
    );
  await expect.poll(links, { timeout: 10_000 }).toEqual([`${harbour}>${inn}:scene_to_scene`]);
  await page.locator('.react-flow__edge').first().waitFor({ state: 'attached' });

  // A double-click on the empty board makes a note.
  const board = await page.getByTestId('canvas-board').boundingBox();
  await page.mouse.dblclick(board!.x + board!.width - 120, board!.y + board!.height - 120);
  const notes = () =>
    rows(`SELECT id || '|' || content FROM notes WHERE project_id = ${sqlText(project.id)};`);
  await expect.poll(() => notes().length, { timeout: 10_000 }).toBe(1);
  const noteId = notes()[0].split('|')[0];
  const note = page.getByTestId(`note-${noteId}`);
  await note.waitFor();
  // One click on the note's body selects it and opens its editor, which takes the cursor.
  await note.locator('.note-node__body').click();
  const editor = note.locator('.ProseMirror');
  await expect
    .poll(() => editor.evaluate((el) => el.contains(document.activeElement)), { timeout: 10_000 })
    .toBe(true);
  await page.keyboard.type('Tide tables');
  await expect.poll(() => notes()[0], { timeout: 10_000 }).toContain('Tide tables');
  await app.screenshot(page, 'note');

  // Deleting the note with the key, then undoing, brings it back under a new id.
  await page.getByTestId('canvas-board').click({ position: { x: 400, y: 30 } });
  await note.click({ position: { x: 10, y: 40 } });
  await page.keyboard.press('Backspace');
  await expect.poll(() => notes().length, { timeout: 10_000 }).toBe(0);
  await page.keyboard.press('Control+z');
  await expect.poll(() => notes().length, { timeout: 10_000 }).toBe(1);
  expect(notes()[0]).toContain('Tide tables');
  expect(notes()[0].split('|')[0]).not.toBe(noteId);
});

test('cards of a set size show their links and take a link drawn from just outside one to just outside another', async () => {
  const project = seedStory();
  const [harbour, inn, cliffs, ferry] = project.sceneIds;
  const place = (id: string, x: number, y: number) => ({
    entity_type: 'scene',
    entity_id: id,
    x,
    y,
    width: 240,
    height: 280,
    collapsed: false,
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      place(harbour, 0, 0),
      place(inn, 400, 0),
      place(cliffs, 0, 400),
      place(ferry, 400, 400),
    ],
  });
  await app.program.ipc('save_canvas_connections', {
    projectId: project.id,
    connections: [
      {
        from_type: 'scene',
        from_id: cliffs,
        to_type: 'scene',
        to_id: ferry,
        connection_type: 'scene_to_scene',
      },
    ],
  });
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();
  await expect.poll(() => page.locator('.react-flow__edge').count()).toBe(1);

  // Pressed on the band that lies outside the card's right side (below its
  // quick-add button), released short of the next card.
  const from = (await card(page, harbour).boundingBox())!;
  const to = (await card(page, inn).boundingBox())!;
  const y = from.y + from.height / 2 + 40;
  await page.mouse.move(from.x + from.width + 3, y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++)
    await page.mouse.move(
      from.x + from.width + 3 + ((to.x - 20 - from.x - from.width - 3) * i) / 10,
      y,
    );
  await page.mouse.up();
  const links = () =>
    rows(
      `SELECT from_id || '>' || to_id FROM canvas_connections WHERE project_id = ${sqlText(project.id)} ORDER BY from_id = ${sqlText(cliffs)};`,
    );
  await expect
    .poll(links, { timeout: 10_000 })
    .toEqual([`${harbour}>${inn}`, `${cliffs}>${ferry}`]);
  await expect.poll(() => page.locator('.react-flow__edge').count()).toBe(2);
});

test("a card's quick-add button adds a linked copy; its summary is edited in place", async () => {
  const project = seedStory();
  const [harbour, , , ferry] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, ferry).waitFor();

  // The buttons come with the pointer; the lower one adds a copy below, linked to it.
  await card(page, ferry).hover();
  await card(page, ferry).getByTestId('quick-add-bottom').click();
  const scenes = () =>
    rows(
      `SELECT id FROM scenes WHERE chapter_id = (SELECT chapter_id FROM scenes WHERE id = ${sqlText(ferry)});`,
    );
  await expect.poll(() => scenes().length, { timeout: 10_000 }).toBe(2);
  const copy = scenes().find((id) => id !== ferry)!;
  const links = () =>
    rows(
      `SELECT from_id || '>' || to_id FROM canvas_connections WHERE project_id = ${sqlText(project.id)};`,
    );
  await expect.poll(links, { timeout: 10_000 }).toEqual([`${ferry}>${copy}`]);
  await expect.poll(() => page.locator('.scene-card').count()).toBe(5);

  // A double-click on the summary opens its editor; Escape stores what was typed.
  await card(page, harbour).locator('.scene-card__summary').dblclick();
  const editor = card(page, harbour).locator('.ProseMirror');
  await expect
    .poll(() => editor.evaluate((el) => el.contains(document.activeElement)), { timeout: 10_000 })
    .toBe(true);
  await page.keyboard.type('Gulls at dawn');
  await page.keyboard.press('Escape');
  const summary = () =>
    rows(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(harbour)};`)[0] ?? '';
  await expect.poll(summary, { timeout: 10_000 }).toContain('Gulls at dawn');
  await expect
    .poll(() => card(page, harbour).locator('.scene-card__summary').textContent())
    .toContain('Gulls at dawn');
});

test('a summary of automatic size fills its card, and fills it again when its box changes', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  await app.program.ipc('update_scene', {
    id: harbour,
    aiSummary: JSON.stringify({
      html: '<p>The lamp goes out over the harbour while a letter changes hands.</p>',
      fontSize: null,
      vAlign: 'top',
    }),
  });
  // A card of a set size: its summary has the room its other rows leave.
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      {
        entity_type: 'scene',
        entity_id: harbour,
        x: 0,
        y: 0,
        width: 240,
        height: 200,
        collapsed: false,
      },
    ],
  });
  const page = await app.open(`/projects/${project.id}`);
  const body = card(page, harbour).locator('.scene-card__summary .text-box__body');
  await body.waitFor();
  const fit = () =>
    body.evaluate((el) => {
      const text = el.querySelector('.text-box__markup') as HTMLElement;
      return {
        size: parseFloat(el.style.fontSize),
        fits: text.offsetHeight <= el.clientHeight,
      };
    });
  await expect.poll(async () => (await fit()).size).toBeGreaterThan(6);
  const first = await fit();
  expect(first.fits).toBe(true);

  // A larger display scale makes the card's other rows taller: the summary's
  // box shrinks and its text is fitted again, smaller.
  const room = () => body.evaluate((el) => el.clientHeight);
  const before = await room();
  await page.getByRole('button', { name: 'Display settings' }).click();
  await page.locator('.vc-slider', { hasText: 'Font Size' }).locator('input').fill('1.3');
  await expect.poll(room).toBeLessThan(before);
  await expect.poll(async () => (await fit()).size).toBeLessThan(first.size);
  expect((await fit()).fits).toBe(true);
});

test("a card's rows, icons and cast grow with its width and with the display's font scale", async () => {
  const project = seedStory();
  const [harbour, inn] = project.sceneIds;
  const character = randomUUID();
  app.program.sql(
    `INSERT INTO characters (id, project_id, name) VALUES (${sqlText(character)}, ${sqlText(project.id)}, 'Mara');` +
      `INSERT INTO scene_characters (scene_id, character_id) VALUES (${sqlText(harbour)}, ${sqlText(character)}), (${sqlText(inn)}, ${sqlText(character)});` +
      `UPDATE scenes SET mood = 'tense', time_of_day = 'dawn' WHERE id IN (${sqlText(harbour)}, ${sqlText(inn)});`,
  );
  const at = (id: string, x: number, width: number) => ({
    entity_type: 'scene',
    entity_id: id,
    x,
    y: 0,
    width,
    height: 280,
    collapsed: false,
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [at(harbour, 0, 240), at(inn, 400, 300)],
  });
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).locator('.scene-card__footer').waitFor();
  // Each part's size at a scale of 1.
  const parts: [string, string, number][] = [
    ['.scene-card__header', 'paddingTop', 8],
    ['.scene-card__header', 'paddingLeft', 12],
    ['.scene-card__header', 'columnGap', 6],
    ['.scene-card__open', 'width', 12],
    ['.scene-card__title', 'fontSize', 12],
    ['.scene-card__status', 'fontSize', 8],
    ['.scene-card__breadcrumb', 'fontSize', 8],
    ['.scene-card__breadcrumb', 'paddingTop', 4],
    ['.scene-card__cast', 'paddingTop', 6],
    ['.scene-card__cast', 'columnGap', 8],
    ['.cast-circle', 'width', 20],
    ['.cast-circle', 'fontSize', 9],
    ['.place-pill', 'fontSize', 9],
    ['.scene-card__footer', 'fontSize', 9],
    ['.scene-card__footer', 'paddingLeft', 12],
    ['.scene-card__footer', 'columnGap', 4],
    ['.mood-dot', 'width', 6],
    ['.scene-card__time .card-icon', 'height', 8],
  ];
  const sizes = (id: string) =>
    card(page, id).evaluate(
      (el, list) =>
        list.map(([selector, property]) => {
          const part = el.querySelector(selector)!;
          const style = getComputedStyle(part) as unknown as Record<string, string>;
          return parseFloat(style[property]);
        }),
      parts,
    );
  const scaled = (scale: number) => parts.map(([, , px]) => px * scale);
  const near = (got: number[], want: number[]) =>
    got.every((px, i) => Math.abs(px - want[i]) < 0.05) || { got, want };

  expect(near(await sizes(harbour), scaled(1))).toBe(true);
  expect(near(await sizes(inn), scaled(300 / 240))).toBe(true);

  await page.getByRole('button', { name: 'Display settings' }).click();
  await page.locator('.vc-slider', { hasText: 'Font Size' }).locator('input').fill('1.3');
  await expect.poll(async () => near(await sizes(harbour), scaled(1.3))).toBe(true);
  expect(near(await sizes(inn), scaled((1.3 * 300) / 240))).toBe(true);
});

test('a selected card is resized from any of its corners, and its new size is stored', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await card(page, harbour).locator('.scene-card__breadcrumb').click();
  // Each corner's resize handle is what the pointer finds there, not a link band.
  const onTop = await card(page, harbour).evaluate((el) =>
    [...el.querySelectorAll('.react-flow__resize-control.handle')].map((handle) => {
      const r = handle.getBoundingClientRect();
      return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === handle;
    }),
  );
  expect(onTop).toEqual([true, true, true, true]);

  const size = async () => {
    const box = (await card(page, harbour).boundingBox())!;
    return `${Math.round(box.width)}x${Math.round(box.height)}`;
  };
  const before = await size();
  await dragBy(
    page,
    `[data-testid=scene-card-${harbour}] .react-flow__resize-control.handle.top.left`,
    -30,
    -30,
  );
  await expect.poll(size).not.toBe(before);
  // The drag widened it from its default 240 units, and the save stores that.
  const storedWidth = () =>
    Number(
      rows(
        `SELECT CAST(width AS INTEGER) FROM canvas_positions WHERE entity_id = ${sqlText(harbour)};`,
      )[0] ?? 0,
    );
  await expect.poll(storedWidth, { timeout: 10_000 }).toBeGreaterThan(240);
});

test('"Fit to view" leaves a margin of 0.15 of the view, clear of the tool column', async () => {
  const project = seedProject(app.program, 'Long Strand', [
    {
      title: 'Book',
      chapters: [
        {
          title: 'Walk',
          scenes: Array.from({ length: 8 }, (_, i) => ({ title: `Dune ${i + 1}` })),
        },
      ],
    },
  ]);
  const page = await app.open(`/projects/${project.id}`);
  await card(page, project.sceneIds[7]).waitFor();
  await page.getByRole('button', { name: 'Fit to view' }).click();
  const margins = () =>
    page.evaluate(() => {
      const board = document.querySelector('.react-flow')!.getBoundingClientRect();
      const cards = [...document.querySelectorAll('.react-flow__node-scene')].map((n) =>
        n.getBoundingClientRect(),
      );
      const tools = document.querySelector('[aria-label="Canvas tools"]')!.getBoundingClientRect();
      const left = Math.min(...cards.map((r) => r.left));
      const right = Math.max(...cards.map((r) => r.right));
      return {
        left: (left - board.left) / board.width,
        right: (board.right - right) / board.width,
        clearOfTools: left > tools.right,
      };
    });
  // The eight cards side by side are wider than high: the width sets the fit.
  await expect.poll(async () => (await margins()).left, { timeout: 3000 }).toBeCloseTo(0.15, 2);
  const shown = await margins();
  expect(shown.right).toBeCloseTo(0.15, 2);
  expect(shown.clearOfTools).toBe(true);
});

test("a card's box holds all its rows when a cast row came after its height was stored", async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  // The height the card has without a cast row, stored as a save would.
  await expect
    .poll(
      () => rows(`SELECT height FROM canvas_positions WHERE entity_id = ${sqlText(harbour)};`),
      {
        timeout: 10_000,
      },
    )
    .toHaveLength(1);
  await app.program.ipc('create_character', { projectId: project.id, name: 'Mara' });
  await page.reload();
  await card(page, harbour).locator('.scene-card__cast').waitFor();
  const spill = () =>
    card(page, harbour).evaluate((el) => {
      const footer = el.querySelector('.scene-card__footer')!.getBoundingClientRect();
      const node = el.closest('.react-flow__node')!.getBoundingClientRect();
      const box = el.getBoundingClientRect();
      return [footer.bottom - box.bottom, footer.bottom - node.bottom].map((d) =>
        Math.max(0, Math.round(d)),
      );
    });
  await expect.poll(spill).toEqual([0, 0]);
});

test('a card moved just before the window closes is stored by the close hook', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await dragBy(page, `[data-testid=scene-card-${harbour}] .scene-card__breadcrumb`, 120, 260);
  // What the window does on close: the hook's promise ends once the saves are answered.
  await page.evaluate(() => window.__vesprelBeforeClose?.());
  const [y] = rows(
    `SELECT CAST(y AS INTEGER) FROM canvas_positions WHERE entity_id = ${sqlText(harbour)};`,
  );
  expect(Number(y)).toBeGreaterThan(150);
});

test('dragging a frame carries the note inside it', async () => {
  const project = seedProject(app.program, 'Framed', []);
  const frame = await app.program.ipc<{ id: string }>('create_frame', {
    projectId: project.id,
    title: 'Act One',
    color: 'gold',
  });
  const note = await app.program.ipc<{ id: string }>('create_note', {
    projectId: project.id,
    title: '',
    content: 'Inside',
    color: 'sky',
    tags: [],
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      {
        entity_type: 'frame',
        entity_id: frame.id,
        x: 100,
        y: 100,
        width: 600,
        height: 400,
        collapsed: false,
      },
      {
        entity_type: 'note',
        entity_id: note.id,
        x: 300,
        y: 250,
        width: 180,
        height: 180,
        collapsed: false,
      },
    ],
  });
  const page = await app.open(`/projects/${project.id}`);
  await page.getByTestId(`note-${note.id}`).waitFor();
  const positions = () =>
    rows(
      `SELECT entity_type || '|' || entity_id || '|' || x || '|' || y FROM canvas_positions WHERE project_id = ${sqlText(project.id)} ORDER BY entity_type;`,
    ).map((r) => r.split('|'));
  const [frameBefore, noteBefore] = positions();
  expect([frameBefore[0], noteBefore[0]]).toEqual(['frame', 'note']);

  await dragBy(page, `[data-testid=frame-${frameBefore[1]}] .frame-node__header`, -200, -100);
  await expect.poll(() => positions()[0][2], { timeout: 10_000 }).not.toBe(frameBefore[2]);
  const [frameAfter, noteAfter] = positions();
  const moved = (a: string[], b: string[]) => [
    Number(b[2]) - Number(a[2]),
    Number(b[3]) - Number(a[3]),
  ];
  expect(moved(frameBefore, frameAfter)[0]).toBeLessThan(-100);
  const [ndx, ndy] = moved(noteBefore, noteAfter);
  const [fdx, fdy] = moved(frameBefore, frameAfter);
  expect(ndx).toBeCloseTo(fdx, 3);
  expect(ndy).toBeCloseTo(fdy, 3);
  await app.screenshot(page, 'frame');
});

test('coming back from another mode reloads the records', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, harbour).waitFor();
  await page.getByRole('tab', { name: 'Write' }).click();
  app.program.sql(`UPDATE scenes SET title = 'Harbour at Dawn' WHERE id = ${sqlText(harbour)};`);
  await page.getByRole('tab', { name: 'Plan' }).click();
  await expect
    .poll(() => card(page, harbour).locator('.scene-card__title').textContent(), {
      timeout: 10_000,
    })
    .toBe('Harbour at Dawn');
  expect(page.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
});
