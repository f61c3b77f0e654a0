import { expect, test } from 'vitest';
import { routeOf, setupApp } from './harness';

const app = setupApp();
const homeText = 'Welcome back, Author!';

test('an empty fragment shows the projects home', async () => {
  const page = await app.blank();
  await page.goto(app.program.baseUrl);
  await page.getByText(homeText).waitFor();
  expect(await page.title()).toBe('Vesprel Corvane');
  await app.screenshot(page, 'home');
});

test('the settings page and its way back', async () => {
  const page = await app.open('/settings');
  await page.getByRole('heading', { name: 'Settings' }).waitFor();
  await app.screenshot(page, 'settings');
  await page.getByRole('button', { name: 'Back', exact: true }).click();
  await page.getByText(homeText).waitFor();
  expect(routeOf(page)).toBe('/');
});

test('/dashboard and unknown paths end on the home without a history entry of their own', async () => {
  for (const route of ['/dashboard', '/projects', '/projects/abc/scenes/def', '/no/such/page']) {
    const page = await app.open('/settings');
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await page.evaluate((r) => (window.location.hash = r), route);
    await page.getByText(homeText).waitFor();
    expect(routeOf(page), route).toBe('/');
    await page.goBack();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(routeOf(page), route).toBe('/settings');
  }
});

test('a path without its leading slash is read as if it had one', async () => {
  const page = await app.open('settings');
  await page.getByRole('heading', { name: 'Settings' }).waitFor();
});

test('the built-in context menu is suppressed, but the page still sees the event first', async () => {
  const page = await app.open('/');
  await page.getByText(homeText).waitFor();
  const seen = await page.evaluate(() => {
    let reached = false;
    const target = document.querySelector('h2') as HTMLElement;
    target.addEventListener('contextmenu', () => (reached = true));
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    target.dispatchEvent(event);
    return { reached, suppressed: event.defaultPrevented };
  });
  expect(seen).toEqual({ reached: true, suppressed: true });
});

test('the page refuses to work without the run secret', async () => {
  const response = await fetch(`${app.program.baseUrl}ipc/list_projects`, {
    method: 'POST',
    body: '{}',
  });
  expect(response.status).toBe(403);
});
