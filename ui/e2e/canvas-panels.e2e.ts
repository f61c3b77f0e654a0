import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { seedProject, sqlText } from './seed';

const app = setupApp();

const count = (sql: string) => Number(app.program.sql(sql).trim());

test('a template applied to an empty project creates its frames, notes, cast, book and links', async () => {
  const project = seedProject(app.program, 'Blank Slate');
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('button', { name: 'Templates' }).click();
  const card = page.getByTestId('template-three-act');
  await card.getByText('3 ch', { exact: true }).waitFor();
  await card.getByRole('button', { name: 'Apply' }).click();
  const p = sqlText(project.id);
  // The links are the last thing stored, just before the reload.
  await expect
    .poll(() => count(`SELECT COUNT(*) FROM canvas_connections WHERE project_id = ${p};`), {
      timeout: 30_000,
    })
    .toBe(13);
  await card.getByRole('button', { name: 'Apply' }).waitFor({ timeout: 30_000 });
  expect(count(`SELECT COUNT(*) FROM frames WHERE project_id = ${p};`)).toBe(3);
  expect(count(`SELECT COUNT(*) FROM notes WHERE project_id = ${p};`)).toBe(12);
  expect(count(`SELECT COUNT(*) FROM characters WHERE project_id = ${p};`)).toBe(3);
  expect(count(`SELECT COUNT(*) FROM places WHERE project_id = ${p};`)).toBe(3);
  expect(count(`SELECT COUNT(*) FROM books WHERE project_id = ${p};`)).toBe(1);
  expect(count(`SELECT COUNT(*) FROM scenes;`)).toBe(14);
  expect(count(`SELECT COUNT(*) FROM canvas_connections WHERE project_id = ${p};`)).toBe(13);
  expect(count(`SELECT COUNT(*) FROM canvas_positions WHERE project_id = ${p};`)).toBe(29);
  // Scenes keep the template's reading order within each chapter.
  expect(
    app.program
      .sql(
        `SELECT s.title FROM scenes s JOIN chapters c ON c.id = s.chapter_id WHERE c.title = 'Act One — Setup' ORDER BY s.sequence;`,
      )
      .trim()
      .split('\n'),
  ).toEqual([
    'Morning in Willowbrook',
    'The Old Photograph',
    "Mae's Warning",
    'The Letter',
    'Point of No Return',
  ]);
  // The first frame's corner is at (50, 50) on an empty canvas; the first scene's
  // point of view is its first character.
  expect(
    app.program
      .sql(
        `SELECT CAST(x AS INTEGER) || ',' || CAST(y AS INTEGER) FROM canvas_positions WHERE entity_type = 'frame' ORDER BY x LIMIT 1;`,
      )
      .trim(),
  ).toBe('50,50');
  expect(
    app.program
      .sql(
        `SELECT c.name FROM scenes s JOIN characters c ON c.id = s.pov_character_id WHERE s.title = 'Morning in Willowbrook';`,
      )
      .trim(),
  ).toBe('Eleanor');
  await page.getByText('Morning in Willowbrook').first().waitFor();
  await app.screenshot(page, 'template-applied');
});

test('search finds a scene, and the context menu quick edit renames it', async () => {
  const project = seedProject(app.program, 'Lantern Bay', [
    {
      title: 'Book One',
      chapters: [{ title: 'Arrival', scenes: [{ title: 'Harbour' }, { title: 'Inn' }] }],
    },
  ]);
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}`);
  const card = page.getByTestId(`scene-card-${harbour}`);
  await card.waitFor();

  await page.getByRole('button', { name: 'Search' }).click();
  await page.getByPlaceholder('Search everything...').fill('  harb ');
  const result = page.locator('.vc-search-result', { hasText: 'Harbour' });
  await result.waitFor();
  expect(await result.textContent()).toContain('Arrival');
  await page.getByPlaceholder('Search everything...').fill('zzz');
  await page.getByText('No results found').waitFor();
  await page.keyboard.press('Escape');

  await card.locator('.scene-card__breadcrumb').click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Edit Scene...' }).click();
  const dialog = page.getByRole('dialog', { name: 'Edit Scene' });
  await dialog.getByLabel('Title').fill('Harbour at Dusk');
  await dialog.getByLabel('Mood').fill('  wistful ');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await dialog.waitFor({ state: 'detached' });
  expect(
    app.program.sql(`SELECT title, mood FROM scenes WHERE id = ${sqlText(harbour)};`).trim(),
  ).toBe('Harbour at Dusk|wistful');
  await card.getByText('Harbour at Dusk').waitFor();
});

test('the tutorial shows on a first visit and never again once skipped', async () => {
  const project = seedProject(app.program, 'First Visit');
  const page = await app.open(`/projects/${project.id}`, { onboarding: true });
  await page.getByRole('heading', { name: 'Welcome to Your Canvas' }).waitFor();
  await page.getByRole('button', { name: 'Skip tutorial' }).click();
  await page.getByRole('region', { name: 'Getting Started' }).waitFor();
  expect(await page.getByText('0/7').count()).toBe(1);
  await page.reload();
  await page.getByRole('region', { name: 'Getting Started' }).waitFor();
  expect(await page.getByRole('heading', { name: 'Welcome to Your Canvas' }).count()).toBe(0);
});
