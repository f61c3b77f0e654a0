// The revision history in write mode, against the real program: a named
// snapshot, a restore with its restore point, and the restore point giving
// back what was typed just before.
import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { seedProject, sqlText } from './seed';

const app = setupApp();

const storedScene = (id: string) =>
  app.program.sql(`SELECT title || '|' || content FROM scenes WHERE id = ${sqlText(id)};`).trim();

test('a restore brings a snapshot back and its restore point keeps the words typed just before', async () => {
  const project = seedProject(app.program, 'Saltmarsh', [
    {
      title: 'Book',
      chapters: [{ title: 'Tide', scenes: [{ title: 'Flats', content: '<p>Mud.</p>' }] }],
    },
  ]);
  const [flats] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${flats}`);
  const editor = page.locator('.scene-editor .ProseMirror');
  const entries = page.locator('.rhp-entry');
  await expect.poll(() => editor.textContent()).toBe('Mud.');

  await page.getByRole('button', { name: /^Revisions/i }).click();
  await page.getByText('No revisions yet.', { exact: false }).waitFor();
  await page.getByRole('button', { name: 'Save Snapshot' }).click();
  await page.getByPlaceholder('Snapshot name (optional)').fill('  Bare ');
  await page.getByPlaceholder('Snapshot name (optional)').press('Enter');
  await page.getByRole('button', { name: /^Bare/ }).waitFor();
  expect(await entries.allTextContents()).toEqual(['BareJust now · 1 words']);

  // Typed and restored at once, long before the autosave's timer.
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(' Herons wading.');
  await page.getByRole('button', { name: /^Bare/ }).click();
  await expect.poll(() => editor.textContent()).toBe('Mud.');
  await page.getByRole('button', { name: /^Before restore/ }).waitFor();
  expect(await entries.allTextContents()).toEqual([
    'Before restore+2Just now · 3 words',
    'BareJust now · 1 words',
  ]);
  expect(await page.locator('.rhp-dot').first().getAttribute('style')).toContain(
    'rgb(251, 146, 60)',
  );
  expect(storedScene(flats)).toBe('Flats|<p>Mud.</p>');
  await app.screenshot(page, 'restored');

  // The restore point gives the typed words back, and is itself kept.
  await page.getByRole('button', { name: /^Before restore/ }).click();
  await expect.poll(() => editor.textContent()).toBe('Mud. Herons wading.');
  await expect.poll(() => entries.count()).toBe(3);
  await expect
    .poll(() => storedScene(flats), { timeout: 8000 })
    .toBe('Flats|<p>Mud. Herons wading.</p>');
  expect(page.consoleLines.filter((line) => line.startsWith('pageerror'))).toEqual([]);
});
