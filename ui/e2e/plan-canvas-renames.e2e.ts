// Records of the board that change their id: a note or card edited while its
// create is still on the way, and undo steps taken after a deleted card was made
// again under a new id. What the author typed is stored, and the board shows
// only cards that are stored scenes.
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { dragBy } from './pointer';
import { seedProject, sqlRows, sqlText } from './seed';

const app = setupApp();

const rows = (sql: string) => sqlRows(app.program, sql);
const card = (page: Page, sceneId: string) => page.getByTestId(`scene-card-${sceneId}`);

function seedHarbour() {
  return seedProject(app.program, 'Lantern Bay', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Arrival',
          scenes: [{ title: 'Harbour' }, { title: 'Inn', content: '<p>Lamps are lit.</p>' }],
        },
      ],
    },
  ]);
}

/** Holds the answers of one command back, as a busy disk would. */
async function holdBack(page: Page, command: string, ms: number) {
  await page.route(`**/ipc/${command}`, async (route) => {
    const response = await route.fetch();
    await new Promise((resolve) => setTimeout(resolve, ms));
    await route.fulfill({ response });
  });
}

/** The scene ids of the cards on the board. */
const cardIds = (page: Page) =>
  page
    .locator('[data-testid^="scene-card-"]')
    .evaluateAll((els) => els.map((el) => el.getAttribute('data-testid')!.slice(11)));

const focusedIn = (page: Page, selector: string) =>
  page.evaluate((s) => !!document.activeElement?.closest(s), selector);

test('text typed into a note whose create is still on its way is stored, and its editor stays open', async () => {
  const project = seedHarbour();
  const page = await app.blank();
  await holdBack(page, 'create_note', 1500);
  await page.goto(app.url(`/projects/${project.id}`));
  const board = page.getByTestId('canvas-board');
  await board.waitFor();
  const box = (await board.boundingBox())!;
  await page.mouse.dblclick(box.x + box.width - 160, box.y + box.height - 160);

  const temp = page.locator('[data-testid^="note-temp-"]');
  await temp.locator('.note-node__body').click();
  await expect.poll(() => focusedIn(page, '.note-node .ProseMirror')).toBe(true);
  await page.keyboard.type('Tide tables');
  // The create answers; the note is drawn under its stored id with its editor open.
  await expect.poll(() => temp.count(), { timeout: 10_000 }).toBe(0);
  await expect.poll(() => focusedIn(page, '.note-node .ProseMirror')).toBe(true);
  await page.keyboard.type(' at dawn');

  const notes = () =>
    rows(`SELECT content FROM notes WHERE project_id = ${sqlText(project.id)};`).join('\n');
  await expect.poll(notes, { timeout: 15_000 }).toContain('Tide tables at dawn');
  expect(await page.getByText('Action failed — reverting').count()).toBe(0);
});

test("a new card's summary typed while its create is on its way is stored, and its editor stays open", async () => {
  const project = seedHarbour();
  const [harbour] = project.sceneIds;
  const page = await app.blank();
  await holdBack(page, 'create_scene', 1500);
  await page.goto(app.url(`/projects/${project.id}`));
  await card(page, harbour).waitFor();
  await card(page, harbour).hover();
  await card(page, harbour).getByTestId('quick-add-bottom').click();

  const temp = page.locator('[data-testid^="scene-card-temp-"]');
  await temp.locator('.scene-card__summary').dblclick();
  await expect.poll(() => focusedIn(page, '.scene-card .ProseMirror')).toBe(true);
  await page.keyboard.type('Gulls');
  await expect.poll(() => temp.count(), { timeout: 10_000 }).toBe(0);
  await expect.poll(() => focusedIn(page, '.scene-card .ProseMirror')).toBe(true);
  await page.keyboard.type(' at dawn');
  await page.keyboard.press('Escape');

  const summaries = () =>
    rows(
      `SELECT ai_summary FROM scenes WHERE id != ${sqlText(harbour)} AND chapter_id = ${sqlText(project.books[0].chapters[0].id)};`,
    ).join('\n');
  await expect.poll(summaries, { timeout: 10_000 }).toContain('Gulls at dawn');
});

test('undoing a delete and then a drag leaves only stored cards, the re-created one with its text and place', async () => {
  const project = seedHarbour();
  const [harbour, inn] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  await card(page, inn).waitFor();

  await dragBy(page, `[data-testid=scene-card-${harbour}] .scene-card__breadcrumb`, 0, 300);
  await card(page, inn).locator('.scene-card__breadcrumb').click();
  await page.keyboard.press('Backspace');
  const chapterScenes = () =>
    rows(
      `SELECT id FROM scenes WHERE chapter_id = ${sqlText(project.books[0].chapters[0].id)} ORDER BY id;`,
    );
  await expect.poll(() => chapterScenes().length, { timeout: 10_000 }).toBe(1);

  await page.keyboard.press('Control+z');
  await expect.poll(() => chapterScenes().length, { timeout: 10_000 }).toBe(2);
  const newInn = chapterScenes().find((id) => id !== harbour)!;
  await card(page, newInn).waitFor();
  await page.keyboard.press('Control+z');

  await expect.poll(async () => (await cardIds(page)).sort()).toEqual([harbour, newInn].sort());
  expect(await card(page, inn).count()).toBe(0);
  expect(rows(`SELECT content FROM scenes WHERE id = ${sqlText(newInn)};`)).toEqual([
    '<p>Lamps are lit.</p>',
  ]);
  await expect
    .poll(
      () =>
        rows(
          `SELECT count(*) FROM canvas_positions WHERE entity_type = 'scene' AND entity_id = ${sqlText(newInn)};`,
        )[0],
      { timeout: 10_000 },
    )
    .toBe('1');
});
