// The settings page with no backup service configured: the list reads as empty
// and a backup attempt shows the command's own text.
import { expect, test } from 'vitest';
import { routeOf, setupApp } from './harness';

const app = setupApp();

test('without a backup service the list is empty and a backup names what is missing', async () => {
  const page = await app.open('/settings');
  await page.getByRole('heading', { name: 'Settings', exact: true }).waitFor();
  await page.getByRole('heading', { name: 'Cloud Backup' }).waitFor();
  await page.getByText('No backups yet').waitFor();
  expect(await page.getByRole('alert').count()).toBe(0);

  const field = page.getByPlaceholder('Encryption password (min 6 chars)');
  const create = page.getByRole('button', { name: 'Create Backup' });
  expect(await field.getAttribute('type')).toBe('password');
  expect(await create.isDisabled()).toBe(true);
  await field.fill('12345');
  expect(await create.isDisabled()).toBe(true);
  await field.fill('123456');
  expect(await create.isDisabled()).toBe(false);
  await create.click();
  const alert = page.getByRole('alert');
  await alert.waitFor();
  expect(await alert.textContent()).toMatch(/^Backup service not configured: /);
  // A failed backup keeps the typed password.
  expect(await field.inputValue()).toBe('123456');
  await app.screenshot(page, 'unconfigured');

  await page.getByRole('button', { name: 'Back', exact: true }).click();
  await page.getByText('Welcome back, Author!').waitFor();
  expect(routeOf(page)).toBe('/');
  await page.goBack();
  await page.getByText('No backups yet').waitFor();
  // Leaving dropped the page's state.
  expect(await page.getByRole('alert').count()).toBe(0);
  expect(await field.inputValue()).toBe('');
});
