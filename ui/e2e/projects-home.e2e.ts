import { expect, test } from 'vitest';
import { routeOf, setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

interface Listed {
  id: string;
  title: string;
  genres: string;
  premise: string | null;
  status: string;
  target_word_count: number | null;
}

const listed = () => app.program.ipc<Listed[]>('list_projects');

test('an empty database shows the empty state and no dashboard', async () => {
  const page = await app.open('/');
  await page.getByText('No projects yet').waitFor();
  expect(await page.getByText('You have 0 active projects').isVisible()).toBe(true);
  expect(await page.getByTestId('writing-activity-place').count()).toBe(0);
  await app.screenshot(page, 'empty');
});

test('creating a project stores title, genres, logline and target, then opens it', async () => {
  const page = await app.open('/');
  await page.getByRole('button', { name: '+ New Project' }).click();
  const dialog = page.getByRole('dialog', { name: 'Create New Project' });
  const create = dialog.getByRole('button', { name: 'Create Project' });
  await dialog.getByLabel('Book Title').fill('   ');
  expect(await create.isDisabled()).toBe(true);
  await dialog.getByLabel('Book Title').fill('  The Midnight Garden ');
  await dialog.getByLabel('Logline').fill('A gardener finds a door.');
  await dialog.getByRole('button', { name: 'Romance', exact: true }).click();
  await dialog.getByRole('button', { name: 'Fantasy', exact: true }).click();
  await dialog.getByRole('button', { name: 'Horror', exact: true }).click();
  await dialog.getByRole('button', { name: 'Horror', exact: true }).click();
  await dialog.getByLabel('Target Word Count').fill('80000');
  await app.screenshot(page, 'create-dialog');
  await create.click();
  await expect.poll(() => routeOf(page)).toMatch(/^\/projects\/[0-9a-f-]{36}$/);

  const [project] = await listed();
  expect(routeOf(page)).toBe(`/projects/${project.id}`);
  expect(project).toMatchObject({
    title: 'The Midnight Garden',
    genres: '["Romance","Fantasy"]',
    premise: 'A gardener finds a door.',
    target_word_count: 80000,
  });
});

test('a filled home shows cards with genres, words and progress', async () => {
  const seeded = seedProject(app.program, 'Progress Book', [
    { title: 'B', chapters: [{ title: 'C', scenes: [{ title: 'S' }] }] },
  ]);
  app.program.sql(
    `UPDATE scenes SET word_count = 45000 WHERE id = '${seeded.sceneIds[0]}';` +
      `UPDATE projects SET target_word_count = 80000, genres = '["Mystery","Crime"]', premise = 'Who did it', status = 'in_progress', updated_at = '2999-01-01T00:00:00+00:00' WHERE id = '${seeded.id}';`,
  );
  const page = await app.open('/');
  const card = page.getByRole('article', { name: 'Progress Book' });
  await card.waitFor();
  expect(await card.getByText('MYSTERY · CRIME').isVisible()).toBe(true);
  expect(await card.getByText('56%').isVisible()).toBe(true);
  expect(await card.getByText('in progress').isVisible()).toBe(true);
  expect(await card.getByText(/45,000 words/).isVisible()).toBe(true);
  expect(await page.getByTestId('writing-activity-place').count()).toBe(1);
  await app.screenshot(page, 'filled');
});

test('archive and restore are stored and survive a reload', async () => {
  const { id } = seedProject(app.program, 'To Archive');
  const page = await app.open('/');
  const card = page.getByRole('article', { name: 'To Archive' });
  await card.getByRole('button', { name: 'Project menu' }).click();
  await card.getByRole('menuitem', { name: 'Archive' }).click();
  await page.getByRole('button', { name: /archived project/ }).waitFor();
  await expect.poll(async () => (await listed()).find((p) => p.id === id)?.status).toBe('archived');

  await page.reload();
  const toggle = page.getByRole('button', { name: /archived project/ });
  await toggle.waitFor();
  expect(await page.getByRole('article', { name: 'To Archive' }).count()).toBe(0);
  await toggle.click();
  const archived = page
    .getByTestId('archived-projects')
    .getByRole('article', { name: 'To Archive' });
  await archived.getByRole('button', { name: 'Open' }).click();
  expect(routeOf(page)).toBe('/');
  await app.screenshot(page, 'archived');
  await archived.getByRole('button', { name: 'Project menu' }).click();
  await archived.getByRole('menuitem', { name: 'Restore' }).click();
  await page.getByTestId('active-projects').getByRole('article', { name: 'To Archive' }).waitFor();
  await expect.poll(async () => (await listed()).find((p) => p.id === id)?.status).toBe('active');
});

test('delete asks first; cancel keeps the project, confirm removes it', async () => {
  const { id } = seedProject(app.program, 'Doomed Draft');
  const page = await app.open('/');
  const card = page.getByRole('article', { name: 'Doomed Draft' });
  const askDelete = async () => {
    await card.getByRole('button', { name: 'Project menu' }).click();
    await card.getByRole('menuitem', { name: 'Delete' }).click();
  };
  await askDelete();
  const confirm = page.getByRole('alertdialog', { name: 'Delete Project' });
  expect(
    await confirm
      .getByText('Are you sure? This will permanently delete this project and all its content.')
      .isVisible(),
  ).toBe(true);
  await app.screenshot(page, 'confirm-delete');
  await confirm.getByRole('button', { name: 'Cancel' }).click();
  expect((await listed()).some((p) => p.id === id)).toBe(true);

  await askDelete();
  await confirm.getByRole('button', { name: 'Delete' }).click();
  await card.waitFor({ state: 'detached' });
  expect((await listed()).some((p) => p.id === id)).toBe(false);
  await page.reload();
  await page.getByText('Welcome back, Author!').waitFor();
  expect(await page.getByRole('article', { name: 'Doomed Draft' }).count()).toBe(0);
});

test('the settings button leads to the settings page', async () => {
  const page = await app.open('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  await expect.poll(() => routeOf(page)).toBe('/settings');
});
