// Keys pressed the moment a box on the board starts editing belong to its text:
// on a freshly opened board the rich-text editor is not there yet, and nothing
// typed in that time may reach the board (where Backspace deletes what is selected).
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { CanvasData, SceneWithTitles } from '../shell/records';
import { setupApp } from './harness';
import { dragBy } from './pointer';
import { seedProject, sqlText } from './seed';

const app = setupApp();

async function seedBoard() {
  const project = seedProject(app.program, 'Lantern Bay', [
    { title: 'Book One', chapters: [{ title: 'Arrival', scenes: [{ title: 'Harbour' }] }] },
  ]);
  const [harbour] = project.sceneIds;
  app.program.sql(`UPDATE scenes SET ai_summary = 'Fog.' WHERE id = ${sqlText(harbour)};`);
  const note = async (content: string) =>
    (
      await app.program.ipc<{ id: string }>('create_note', {
        projectId: project.id,
        title: '',
        content,
        color: 'sky',
        tags: [],
      })
    ).id;
  const empty = await note('');
  const worded = await note('Gulls');
  const place = (id: string, x: number) => ({
    entity_type: 'note',
    entity_id: id,
    x,
    y: 420,
    width: 200,
    height: 160,
    collapsed: false,
  });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [place(empty, 0), place(worded, 260)],
  });
  return { project, harbour, empty, worded };
}

const storedNote = async (projectId: string, noteId: string) => {
  const data = await app.program.ipc<CanvasData>('fetch_canvas_data', { projectId });
  return data.notes.find((n) => n.id === noteId)?.content ?? 'no note';
};

const storedSummary = (sceneId: string) =>
  app.program.ipc<SceneWithTitles>('get_scene', { sceneId }).then(
    (s) => s.ai_summary ?? '',
    (e: unknown) => String(e),
  );

/**
 * Opens the board. `editorDelayMs`: how long the rich-text editor's script is
 * held back, so that everything typed comes before the editor.
 */
async function openBoard(projectId: string, editorDelayMs: number) {
  const page = await app.blank();
  if (editorDelayMs > 0)
    await page.route('**/assets/TextBox-*.js', async (route) => {
      await new Promise((done) => setTimeout(done, editorDelayMs));
      await route.continue();
    });
  await page.goto(app.url(`/projects/${projectId}`));
  return page;
}

const scriptTimings = [
  ['as the editor comes', 0],
  ['when the editor comes late', 800],
] as const;

/** Where the first letter of a box's static text stands on the screen. */
const firstLetter = (page: Page, css: string) =>
  page.evaluate((selector) => {
    const text = document.querySelector(selector)!;
    const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
    const node = walker.nextNode()!;
    const range = document.createRange();
    range.setStart(node, 0);
    range.setEnd(node, 1);
    const r = range.getBoundingClientRect();
    return { x: r.left + 1, y: r.top + r.height / 2 };
  }, css);

test.each(scriptTimings)(
  'one click on a note that is not selected edits it: typed keys, End and Backspace reach its text, %s',
  async (_, delay) => {
    const { project, empty, worded } = await seedBoard();
    const page = await openBoard(project.id, delay);
    const note = page.getByTestId(`note-${empty}`);
    await note.waitFor();

    await note.locator('.note-node__body').click();
    await page.keyboard.type('Tide tables');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await expect
      .poll(() => storedNote(project.id, empty), { timeout: 10_000 })
      .toContain('>Tide table<');

    // The caret stands where the click was: here before the first letter.
    const at = await firstLetter(page, `[data-testid="note-${worded}"] .note-node__body`);
    await page.mouse.click(at.x, at.y);
    await page.keyboard.type('Grey ');
    await expect
      .poll(() => storedNote(project.id, worded), { timeout: 10_000 })
      .toContain('>Grey Gulls<');
    expect(await storedNote(project.id, empty)).toContain('>Tide table<');
  },
);

test('Ctrl+Z and Ctrl+V pressed as a note begins editing, before its editor is there, leave the board alone', async () => {
  const { project, harbour, empty } = await seedBoard();
  // The editor's script is held back until the keys are in: the drag below
  // would otherwise fetch it ahead of the edit.
  let letEditorIn!: () => void;
  const editorHeld = new Promise<void>((done) => (letEditorIn = done));
  const page = await app.blank();
  await page.route('**/assets/TextBox-*.js', async (route) => {
    await editorHeld;
    await route.continue();
  });
  await page.goto(app.url(`/projects/${project.id}`));
  const breadcrumb = `[data-testid=scene-card-${harbour}] .scene-card__breadcrumb`;
  await page.locator(breadcrumb).waitFor();
  const storedX = async () => {
    const data = await app.program.ipc<CanvasData>('fetch_canvas_data', { projectId: project.id });
    const at = data.positions.find((p) => p.entity_type === 'scene' && p.entity_id === harbour);
    return at ? Math.round(at.x) : null;
  };
  // The board stores its first layout, then the drag.
  await expect.poll(storedX, { timeout: 10_000 }).not.toBeNull();
  const laidOut = (await storedX())!;
  const start = (await page.locator(breadcrumb).boundingBox())!;
  await dragBy(page, breadcrumb, 400, 0);
  await expect
    .poll(async () => (await storedX())! - laidOut, { timeout: 10_000 })
    .toBeGreaterThan(100);
  const dragged = await storedX();
  await page.keyboard.press('Control+c'); // the dragged card, to paste

  const note = page.getByTestId(`note-${empty}`);
  await note.locator('.note-node__body').click();
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+v');
  await page.keyboard.type('Ebb');
  expect(await note.locator('.ProseMirror').count()).toBe(0);
  // Two frames on, the board shows whatever the keys did to it.
  await page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
  expect((await page.locator(breadcrumb).boundingBox())!.x).toBeGreaterThan(start.x + 300);
  letEditorIn();
  await expect.poll(() => storedNote(project.id, empty), { timeout: 10_000 }).toContain('>Ebb<');

  // The card stays where it was dragged, on the board and stored, and nothing was pasted.
  expect((await page.locator(breadcrumb).boundingBox())!.x).toBeGreaterThan(start.x + 300);
  expect(await storedX()).toBe(dragged);
  expect(await page.locator('.scene-card').count()).toBe(1);
  const data = await app.program.ipc<CanvasData>('fetch_canvas_data', { projectId: project.id });
  expect(data.scenes.map((s) => s.title)).toEqual(['Harbour']);
});

test.each(scriptTimings)(
  'keys pressed at once after a double-click on a summary edit the summary, not the board, %s',
  async (_, delay) => {
    const { project, harbour } = await seedBoard();
    const page = await openBoard(project.id, delay);
    const summary = page.getByTestId(`scene-card-${harbour}`).locator('.scene-card__summary');
    await summary.waitFor();

    await summary.dblclick();
    await page.keyboard.press('Backspace');
    await page.keyboard.type(' rolls in');
    await expect
      .poll(() => storedSummary(harbour), { timeout: 10_000 })
      .toContain('>Fog rolls in<');

    // A second edit on the same page, once the first has closed, ended by Escape
    // as soon as it is typed.
    await page.getByTestId('canvas-board').click({ position: { x: 400, y: 30 } });
    await expect.poll(() => summary.locator('.ProseMirror').count()).toBe(0);
    await summary.dblclick();
    for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
    await page.keyboard.type(', then rain');
    await page.keyboard.press('Escape');
    await expect
      .poll(() => storedSummary(harbour), { timeout: 10_000 })
      .toContain('>Fog rolls, then rain<');
    expect(
      await page.getByTestId(`scene-card-${harbour}`).locator('.scene-card__summary').textContent(),
    ).toContain('Fog rolls, then rain');
  },
);

test("keys pressed at once after a double-click on a card's field or a frame's title edit that field", async () => {
  const { project, harbour } = await seedBoard();
  const frame = await app.program.ipc<{ id: string }>('create_frame', {
    projectId: project.id,
    title: 'Act One',
    color: 'gold',
  });
  const data = await app.program.ipc<CanvasData>('fetch_canvas_data', { projectId: project.id });
  await app.program.ipc('save_canvas_positions', {
    projectId: project.id,
    positions: [
      ...data.positions,
      {
        entity_type: 'frame',
        entity_id: frame.id,
        x: 620,
        y: 420,
        width: 300,
        height: 200,
        collapsed: false,
      },
    ],
  });
  const page = await app.open(`/projects/${project.id}`);
  const cardPart = (css: string) => `[data-testid="scene-card-${harbour}"] ${css}`;
  await page.locator(cardPart('.scene-card__title')).waitFor();
  const scene = () => app.program.ipc<SceneWithTitles>('get_scene', { sceneId: harbour });
  const frameTitle = async () =>
    (await app.program.ipc<CanvasData>('fetch_canvas_data', { projectId: project.id })).frames[0]
      ?.title;
  // Each field opens with its text selected: Backspace empties it, then the new text.
  const cases: [string, string, () => Promise<unknown>][] = [
    [cardPart('.scene-card__title'), 'Quay', async () => (await scene()).title],
    [cardPart('.scene-card__mood'), 'calm', async () => (await scene()).mood],
    [cardPart('.scene-card__time'), 'dawn', async () => (await scene()).time_of_day],
    [`[data-testid="frame-${frame.id}"] .frame-node__title`, 'Act Two', frameTitle],
  ];
  for (const [css, text, stored] of cases) {
    await page.locator(css).dblclick();
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    await expect.poll(stored, { timeout: 10_000 }).toBe(text);
  }
  expect((await scene()).title).toBe('Quay');
});

test("keys pressed at once in a card's quick edit dialog edit its title, not the board", async () => {
  const { project, harbour } = await seedBoard();
  const page = await app.open(`/projects/${project.id}`);
  const title = page.getByTestId(`scene-card-${harbour}`).locator('.scene-card__title');
  await title.click();
  await title.click({ button: 'right' });
  await page.getByText('Edit Scene...').click();
  await page.keyboard.press('Backspace');
  await page.keyboard.type('r at dusk');
  await page.getByRole('dialog').getByRole('button', { name: 'Save' }).click();
  await expect
    .poll(
      () =>
        app.program
          .ipc<SceneWithTitles>('get_scene', { sceneId: harbour })
          .then((s) => s.title, String),
      {
        timeout: 10_000,
      },
    )
    .toBe('Harbour at dusk');
});
