import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { routeOf, setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

function seedNovel() {
  return seedProject(app.program, 'The Salt Road', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Arrival',
          scenes: [{ title: 'Harbour', content: '<p>Gulls.</p>' }, { title: 'Inn' }],
        },
        { title: 'Departure', scenes: [{ title: 'Gate' }] },
      ],
    },
  ]);
}

const tab = (page: Page, name: string) => page.getByRole('tab', { name });
const modeOf = (page: Page) => new URLSearchParams(routeOf(page).split('?')[1] ?? '').get('mode');

async function selectedTab(page: Page) {
  return page.locator('.top-bar__row [role=tab][aria-selected=true]').textContent();
}

test('a project opens on its page with its records in the project context', async () => {
  const project = seedNovel();
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'The Salt Road' }).waitFor();
  expect(await selectedTab(page)).toBe('Plan');
  await expect.poll(() => page.locator('[data-mode=plan] .scene-card').count()).toBe(3);
  await app.screenshot(page, 'plan');
});

test('a project created through the bridge opens on its page', async () => {
  const created = await app.program.ipc<{ id: string }>('create_project', {
    title: 'Made Through The Bridge',
    genres: ['mystery'],
  });
  const page = await app.open(`/projects/${created.id}`);
  await page.getByRole('heading', { name: 'Made Through The Bridge' }).waitFor();
  await page.locator('[data-mode=plan] [data-testid=canvas-board]').waitFor();
  expect(await page.locator('.scene-card').count()).toBe(0);
});

test('switching modes keeps the mode in the address, replaces history, and survives a reload', async () => {
  const project = seedNovel();
  const page = await app.open('/');
  await page.getByText('Welcome back, Author!').waitFor();
  await page.evaluate((id) => (window.location.hash = `/projects/${id}`), project.id);
  // The home's card carries the same title until the project page replaces it.
  await page.getByRole('banner').getByRole('heading', { name: 'The Salt Road' }).waitFor();
  const historyLength = await page.evaluate(() => history.length);

  await tab(page, 'Write').click();
  await page.locator('[data-mode=write] .write-workspace').waitFor();
  expect(modeOf(page)).toBe('write');
  await app.screenshot(page, 'write');
  await tab(page, 'Finalize').click();
  await page.getByTestId('finalize-workspace').waitFor();
  expect(modeOf(page)).toBe('finalize');
  await app.screenshot(page, 'finalize');
  expect(await page.evaluate(() => history.length)).toBe(historyLength);

  await page.reload();
  await page.getByRole('banner').getByRole('heading', { name: 'The Salt Road' }).waitFor();
  expect(await selectedTab(page)).toBe('Finalize');
  await page.getByTestId('finalize-workspace').waitFor();

  await page.goBack();
  await page.getByText('Welcome back, Author!').waitFor();
});

test('a panel is mounted when first shown and then only hidden', async () => {
  const project = seedNovel();
  const page = await app.open(`/projects/${project.id}?mode=write`);
  await page.locator('[data-mode=write] .write-workspace').waitFor();
  // Opened in Write: Plan has not been created.
  expect(await page.locator('[data-mode=plan]').count()).toBe(0);

  await page.evaluate(() => {
    (
      document.querySelector('[data-mode=write] .write-workspace') as HTMLElement & {
        mark?: number;
      }
    ).mark = 42;
  });
  await tab(page, 'Plan').click();
  await page.locator('[data-mode=plan] [data-testid=canvas-board]').waitFor();
  expect(await page.locator('[data-mode=write]').isHidden()).toBe(true);
  await tab(page, 'Write').click();
  await page.locator('[data-mode=write] .write-workspace').waitFor();
  const mark = await page.evaluate(
    () =>
      (
        document.querySelector('[data-mode=write] .write-workspace') as HTMLElement & {
          mark?: number;
        }
      ).mark,
  );
  expect(mark).toBe(42);
});

test('the mode value: edit opens Write, anything unknown opens Plan', async () => {
  const project = seedNovel();
  for (const [mode, label] of [
    ['edit', 'Write'],
    ['finalize', 'Finalize'],
    ['', 'Plan'],
    ['bogus', 'Plan'],
  ]) {
    const page = await app.open(`/projects/${project.id}?mode=${mode}`);
    await page.getByRole('banner').getByRole('heading', { name: 'The Salt Road' }).waitFor();
    expect(await selectedTab(page), mode).toBe(label);
  }
});

test('a scene in the address is handed to Write and stays in the query across modes', async () => {
  const project = seedNovel();
  const scene = project.sceneIds[1];
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${scene}`);
  const title = page.getByRole('textbox', { name: 'Scene title' });
  await expect.poll(() => title.inputValue()).toBe('Inn');
  await tab(page, 'Plan').click();
  await page.locator('[data-mode=plan] [data-testid=canvas-board]').waitFor();
  expect(routeOf(page)).toContain(`scene=${scene}`);
  expect(modeOf(page)).toBe('plan');
});

test('the top bar: back through /dashboard, export dialog, settings', async () => {
  const project = seedNovel();
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'The Salt Road' }).waitFor();

  await page.getByRole('button', { name: 'Export book' }).click();
  await page.getByRole('dialog', { name: 'Export book' }).waitFor();
  expect(await page.getByRole('dialog').getByRole('combobox').textContent()).toContain('Book One');
  await app.screenshot(page, 'export-dialog');
  await page.getByRole('button', { name: 'Close' }).click();
  expect(await page.getByRole('dialog').count()).toBe(0);

  await page.getByRole('button', { name: 'Dashboard' }).click();
  await page.getByText('Welcome back, Author!').waitFor();
  expect(routeOf(page)).toBe('/');
  await page.goBack();
  await page.getByRole('heading', { name: 'The Salt Road' }).waitFor();

  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('heading', { name: 'Settings' }).waitFor();
  await page.goBack();
  await page.getByRole('heading', { name: 'The Salt Road' }).waitFor();
});

test('a narrow window puts the tabs on their own row and the actions in a menu', async () => {
  const project = seedNovel();
  const page = await app.open(`/projects/${project.id}`, { viewport: { width: 600, height: 800 } });
  await page.getByRole('heading', { name: 'The Salt Road' }).waitFor();
  expect(await page.getByText('Dashboard', { exact: true }).isVisible()).toBe(false);
  expect(await page.getByRole('button', { name: 'Export book' }).isVisible()).toBe(false);
  const tabBox = await tab(page, 'Write').boundingBox();
  expect(tabBox!.y).toBeGreaterThanOrEqual(44);
  expect(tabBox!.height).toBeGreaterThanOrEqual(36);

  await page.getByRole('button', { name: 'More' }).click();
  const items = await page.getByRole('menuitem').allTextContents();
  expect(items).toEqual(['Import Manuscript', 'Export Book', 'Settings', 'Help & Support']);
  await app.screenshot(page, 'narrow-menu');
  await page.getByRole('menuitem', { name: 'Export Book' }).click();
  expect(await page.getByRole('menu').count()).toBe(0);
  await page.getByRole('dialog', { name: 'Export book' }).waitFor();

  await page.setViewportSize({ width: 1280, height: 800 });
  expect(await page.getByRole('button', { name: 'Export book' }).isVisible()).toBe(true);
});

test('an unknown project still opens, as an untitled and empty one', async () => {
  const page = await app.open('/projects/00000000-0000-4000-8000-000000000000');
  await page.getByRole('heading', { name: 'Untitled Project' }).waitFor();
  await page.locator('[data-mode=plan] [data-testid=canvas-board]').waitFor();
  expect(await page.locator('.scene-card').count()).toBe(0);
});

test('the window close hook answers a promise', async () => {
  const page = await app.open('/');
  await page.getByText('Welcome back, Author!').waitFor();
  expect(await page.evaluate(() => typeof window.__vesprelBeforeClose)).toBe('function');
  await page.evaluate(() => window.__vesprelBeforeClose!());
});
