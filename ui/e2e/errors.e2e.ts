import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

test('a rendering error in a mode panel stays in that panel', async () => {
  const project = seedProject(app.program, 'Broken Answer');
  const page = await app.blank();
  // An answer without its lists: the panels cannot render it.
  await page.route('**/ipc/fetch_canvas_data', (route) =>
    route.fulfill({ status: 200, contentType: 'application/json', body: '{}' }),
  );
  await page.goto(app.url(`/projects/${project.id}`));
  await page.getByText('Something went wrong in this panel.').waitFor();
  await app.screenshot(page, 'panel-error');
  expect(page.consoleLines.some((line) => line.includes('ErrorBoundary caught:'))).toBe(true);

  // The top bar still works, and each panel fails on its own.
  await page.getByRole('tab', { name: 'Write' }).click();
  await page
    .locator('[data-mode=write]')
    .getByText('Something went wrong in this panel.')
    .waitFor();
  expect(await page.getByRole('heading', { name: 'Broken Answer' }).isVisible()).toBe(true);

  // "Try again" mounts the panel afresh; the context still holds the broken
  // answer, so it fails again, and the page stays usable.
  await page.locator('[data-mode=write]').getByRole('button', { name: 'Try again' }).click();
  await page
    .locator('[data-mode=write]')
    .getByText('Something went wrong in this panel.')
    .waitFor();
});

// Last in this file: it breaks the database for every later scenario here.
test('a failing command is logged with its plain error text and the page stays loading', async () => {
  const project = seedProject(app.program, 'Doomed');
  app.program.sql('DROP TABLE frames;');
  await expect(app.program.ipc('fetch_canvas_data', { projectId: project.id })).rejects.toMatch(
    /no such table: frames/,
  );
  const page = await app.open(`/projects/${project.id}`);
  await expect
    .poll(() => page.consoleLines.find((line) => line.includes('Failed to load project:')))
    .toMatch(
      /^error: Failed to load project: error returned from database: \(code: 1\) .*no such table: frames/,
    );
  expect(await page.getByText('Loading project...').isVisible()).toBe(true);
  await app.screenshot(page, 'load-failure');
});
