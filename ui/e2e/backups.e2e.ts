// Backups made, restored and deleted from the settings page against the local
// stand-in of the backup service.
import { existsSync } from 'node:fs';
import { expect, test } from 'vitest';
import { setupAppWithBackupService } from './harness';
import { seedProject } from './seed';

const app = setupAppWithBackupService();

test('a backup round trip: create, refuse a short or wrong password, restore, delete', async () => {
  seedProject(app.program, 'Kept Safe');
  const page = await app.open('/settings');
  await page.getByText('No backups yet').waitFor();

  const createField = page.getByPlaceholder('Encryption password (min 6 chars)');
  await createField.fill('correct horse');
  await page.getByRole('button', { name: 'Create Backup' }).click();
  await page.getByText('Backup created successfully!').waitFor();
  expect(await createField.inputValue()).toBe('');
  await page.getByRole('heading', { name: 'Available Backups (1)' }).waitFor();
  const row = page.getByRole('listitem');
  expect(await row.count()).toBe(1);
  expect(await row.textContent()).toMatch(/[A-Z][a-z]{2} \d{1,2}, \d{4}, \d{2}:\d{2} [AP]M.* MB/);

  const restoreField = page.getByPlaceholder('Enter backup password to restore');
  const restore = page.getByRole('button', { name: 'Restore' });
  expect(await restore.isDisabled()).toBe(true);

  // Too short: refused on the page, nothing sent.
  const restoreCalls: string[] = [];
  page.on('request', (r) => {
    if (r.url().endsWith('/ipc/restore_backup')) restoreCalls.push(r.url());
  });
  await restoreField.fill('abc');
  await restore.click();
  await page.getByText('Enter the password you used when creating this backup').waitFor();
  expect(restoreCalls).toHaveLength(0);

  await restoreField.fill('wrong horse');
  await restore.click();
  await page.getByText('Decryption failed — wrong password').waitFor();
  expect(await restoreField.inputValue()).toBe('wrong horse');
  expect(existsSync(`${app.program.dbPath}.bak`)).toBe(false);

  await restoreField.fill('correct horse');
  // The page read the replaced file, whose commands the program now refuses: it
  // starts afresh on the restored one, and its message outlives the reload.
  const reloaded = page.waitForEvent('load');
  await restore.click();
  await reloaded;
  await page.getByText('Database restored! Restart the app to see changes.').waitFor();
  expect(await restoreField.inputValue()).toBe('');
  expect(await row.count()).toBe(1);
  expect(existsSync(`${app.program.dbPath}.bak`)).toBe(true);
  await app.screenshot(page, 'restored');

  await page.getByRole('button', { name: 'Delete' }).click();
  await page.getByText('No backups yet').waitFor();
  expect(await page.getByRole('heading', { name: 'Available Backups' }).textContent()).toBe(
    'Available Backups',
  );
  // The restore's message stays: a delete does not clear it.
  await page.getByText('Database restored! Restart the app to see changes.').waitFor();
});
