// Write mode when what it edits is no longer there: a scene deleted or merged
// away elsewhere, a database replaced by a restore in another tab, and a way out
// of Write taken while a save cannot be stored.
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { routeOf, setupAppWithBackupService } from './harness';
import { seedLighthouse, sqlText } from './seed';

const app = setupAppWithBackupService();

const STALE =
  'The database was restored from a backup. Reload the page to work on the restored data.';

const seedStory = () => seedLighthouse(app.program);

const stored = (id: string) =>
  app.program.sql(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`).trim();
const badge = (page: Page) => page.locator('.save-badge');
const text = (page: Page) => page.locator('.scene-editor .ProseMirror');

async function openLamp() {
  const project = seedStory();
  const [lamp, stairs] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${lamp}`);
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  return { project, lamp, stairs, page };
}

async function typeAtEnd(page: Page, words: string) {
  await text(page).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(words);
}

test('a save of a scene deleted meanwhile shows "Scene not found" and keeps the words on screen', async () => {
  const { lamp, page } = await openLamp();
  await app.program.ipc('delete_scene', { id: lamp });
  await typeAtEnd(page, ' Typed after.');

  await page.getByText('Scene not found').waitFor({ timeout: 10_000 });
  await page.getByRole('button', { name: 'Back to Plan' }).waitFor();
  expect(await text(page).textContent()).toBe('Gulls. Typed after.');
  expect(await badge(page).count()).toBe(0);
  expect(stored(lamp)).toBe('');

  // Back to Plan is not held up by the words no save can store.
  await page.getByRole('button', { name: 'Back to Plan' }).click();
  await expect.poll(() => routeOf(page)).toContain('mode=plan');
});

test('Write shown again after its scene was merged away shows "Scene not found"', async () => {
  const { lamp, stairs, page } = await openLamp();
  await typeAtEnd(page, ' Kept.');
  await expect.poll(() => badge(page).textContent(), { timeout: 8000 }).toBe('Saved');
  await page.getByRole('tab', { name: 'Plan' }).click();
  await expect.poll(() => routeOf(page)).toContain('mode=plan');
  await app.program.ipc('merge_scenes', { sceneId: stairs, targetSceneId: lamp });

  await page.getByRole('tab', { name: 'Write' }).click();
  await page.getByText('Scene not found').waitFor({ timeout: 10_000 });
  expect(await text(page).textContent()).toBe('Gulls. Kept.');
  await page.keyboard.type(' More.');
  expect(await text(page).textContent()).toBe('Gulls. Kept.');
});

test('leaving Write for Settings or by the back button waits for a failing save, and sends nothing later', async () => {
  const project = seedStory();
  const [lamp] = project.sceneIds;
  // Home first, so the back button has a page of this app to go back to.
  const page = await app.open('/');
  await page.goto(app.url(`/projects/${project.id}`));
  await page.getByRole('tab', { name: 'Write' }).click();
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  let sent = 0;
  page.on('request', (request) => {
    if (request.url().endsWith('/ipc/update_scene')) sent++;
  });

  app.program.sql(
    "CREATE TRIGGER refuse_scene_update BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
  );
  try {
    await typeAtEnd(page, ' Unsaved.');
    await page.locator('button[title="Settings"]:visible').first().click();
    await expect.poll(() => badge(page).textContent(), { timeout: 8000 }).toBe('Save error');
    expect(routeOf(page)).toContain(`/projects/${project.id}`);
    await page.goBack();
    await expect.poll(() => sent, { timeout: 8000 }).toBeGreaterThan(1);
    await page.waitForTimeout(300);
    expect(routeOf(page)).toContain('mode=write');
    expect(await text(page).textContent()).toBe('Gulls. Unsaved.');
  } finally {
    app.program.sql('DROP TRIGGER refuse_scene_update;');
  }

  await page.locator('button[title="Settings"]:visible').first().click();
  await expect.poll(() => routeOf(page)).toBe('/settings');
  expect(stored(lamp)).toBe('<p>Gulls. Unsaved.</p>');
  // The retry timer of the left screen is gone with it.
  const sentOnLeaving = sent;
  await page.waitForTimeout(6000);
  expect(sent).toBe(sentOnLeaving);
});

test("after a restore in one tab, another tab's writes are refused with a text asking to reload", async () => {
  const { lamp, page: writer } = await openLamp();
  const settings = await app.open('/settings');
  await settings.getByPlaceholder('Encryption password (min 6 chars)').fill('correct horse');
  await settings.getByRole('button', { name: 'Create Backup' }).click();
  await settings.getByText('Backup created successfully!').waitFor();

  await typeAtEnd(writer, ' After the backup.');
  await expect.poll(() => badge(writer).textContent(), { timeout: 8000 }).toBe('Saved');

  await settings.getByPlaceholder('Enter backup password to restore').fill('correct horse');
  await settings.getByRole('button', { name: 'Restore' }).first().click();
  // The restoring page starts afresh on the restored data.
  await settings.getByText('Database restored! Restart the app to see changes.').waitFor();
  expect(stored(lamp)).toBe('<p>Gulls.</p>');

  await typeAtEnd(writer, ' Stale.');
  await writer.getByText(STALE).waitFor({ timeout: 10_000 });
  await expect.poll(() => badge(writer).textContent(), { timeout: 8000 }).toBe('Save error');
  expect(stored(lamp)).toBe('<p>Gulls.</p>');

  // Reloaded, the tab shows the restored text and saves again.
  await writer.getByRole('button', { name: 'Reload' }).click();
  await expect.poll(() => text(writer).textContent(), { timeout: 10_000 }).toBe('Gulls.');
  await typeAtEnd(writer, ' Fresh.');
  await expect.poll(() => stored(lamp), { timeout: 10_000 }).toBe('<p>Gulls. Fresh.</p>');
});
