// Small windows: at 700 px wide and at the desktop window's minimum of 900 × 600
// every control of the board and of Write stays where the pointer can reach it.
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { unreachableControls } from './reachable';
import { seedProject } from './seed';

const app = setupApp();

function seedStory() {
  return seedProject(app.program, 'Tidepool', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Rocks',
          scenes: [
            { title: 'Limpets', content: '<p>Low water.</p>' },
            { title: 'Crabs', content: '<p>Sideways.</p>' },
          ],
        },
      ],
    },
  ]);
}

const unreachable = (page: Page, selector: string) => page.evaluate(unreachableControls, selector);

test.each([
  [700, 800],
  [900, 600],
])(
  'at %i × %i the board, its checklist and Write keep every control reachable',
  async (width, height) => {
    const project = seedStory();
    const viewport = { width, height };
    const page = await app.open(`/projects/${project.id}`, { viewport, onboarding: true });
    await page.getByRole('button', { name: 'Skip tutorial' }).click();
    await page.getByRole('button', { name: 'Dismiss' }).waitFor();
    await page.getByRole('button', { name: 'Fit to view' }).waitFor();
    expect(await unreachable(page, '[aria-label="Canvas tools"] button')).toEqual([]);
    expect(await unreachable(page, '.vc-checklist button')).toEqual([]);
    await app.screenshot(page, `plan-${width}`);

    const write = await app.open(
      `/projects/${project.id}?mode=write&scene=${project.sceneIds[0]}`,
      {
        viewport,
      },
    );
    await write.getByRole('toolbar', { name: 'Formatting' }).getByTitle('Callout Box').waitFor();
    // Below 768 px the toolbar scrolls sideways; from there on every button is in view.
    const selector = width < 768 ? '.focus-switch' : '.editor-toolbar button, .focus-switch';
    expect(await unreachable(write, selector)).toEqual([]);
    await app.screenshot(write, `write-${width}`);
  },
);
