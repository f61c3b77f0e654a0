// The desktop window at small sizes: at its minimum of 900 × 600 every control of
// the board, its checklist and Write stays reachable, and the print preview fits
// its pane at every size the window takes.
import { expect, test } from 'vitest';
import { unreachableControlsScript } from './reachable';
import { command, findAll } from './webdriver';
import { setupWindow, type OpenWindow } from './windowHarness';
import { seedHarbour } from './windowPage';

const win = setupWindow();

const seedStory = (title: string) => seedHarbour(win, title, '<p>Noon came slowly.</p>');

/** Gives the page the inner size asked for (the window's frame lies outside it). */
async function resizeTo(w: OpenWindow, width: number, height: number) {
  const inner = () => w.run<[number, number]>('return [innerWidth, innerHeight];');
  await command(w.session, 'POST', '/window/rect', { width, height });
  await expect.poll(inner, { timeout: 10_000 }).not.toEqual([0, 0]);
  const [iw, ih] = await inner();
  if (iw !== width || ih !== height)
    await command(w.session, 'POST', '/window/rect', {
      width: width + (width - iw),
      height: height + (height - ih),
    });
  await expect.poll(inner, { timeout: 10_000 }).toEqual([width, height]);
}

async function shown(w: OpenWindow, css: string) {
  await expect
    .poll(async () => (await findAll(w.session, css)).length, { timeout: 20_000 })
    .toBeGreaterThan(0);
}

const unreachable = (w: OpenWindow, selector: string) =>
  w.run<string[]>(unreachableControlsScript, selector);

test('at the minimum size the board, its checklist and Write keep every control reachable', async () => {
  const w = await win.open();
  const project = seedStory('Tideline');
  await w.run(`localStorage.removeItem('vesprel:getting-started-dismissed');`);
  await resizeTo(w, 900, 600);
  await w.show(`/projects/${project.id}`);
  await shown(w, '.vc-checklist button');
  await shown(w, '[aria-label="Canvas tools"] button[aria-label="Fit to view"]');
  expect(await unreachable(w, '[aria-label="Canvas tools"] button')).toEqual([]);
  expect(await unreachable(w, '.vc-checklist button')).toEqual([]);

  await w.show(`/projects/${project.id}?mode=write&scene=${project.sceneIds[0]}`);
  await shown(w, '.editor-toolbar button[title="Callout Box"]');
  expect(await unreachable(w, '.editor-toolbar button, .focus-switch')).toEqual([]);
  await w.quit();
});

test('the print preview fits its pane at the window sizes', async () => {
  const w = await win.open();
  const project = seedStory('Spindrift');
  await w.show(`/projects/${project.id}?mode=finalize`);
  await shown(w, '[data-testid="print-page"]');
  const fit = () =>
    w.run<{ scale: number; wanted: number; inside: boolean }>(`
      const area = document.querySelector('.spread-viewer__area');
      const spread = document.querySelector('.spread-viewer__spread');
      const a = area.getBoundingClientRect();
      const s = spread.getBoundingClientRect();
      const wanted = Math.max(0.2, Math.min((area.clientWidth - 48) / (2 * 576 + 4), (area.clientHeight - 120) / 864, 1));
      return {
        scale: Number(/scale\\(([\\d.]+)\\)/.exec(spread.style.transform)?.[1]),
        wanted,
        inside: s.left >= a.left && s.right <= a.right && s.top >= a.top && s.bottom <= a.bottom,
      };`);
  for (const [width, height, about] of [
    [900, 600, 0.37],
    [1280, 800, 0.64],
  ]) {
    await resizeTo(w, width, height);
    await expect.poll(async () => (await fit()).scale, { timeout: 10_000 }).toBeCloseTo(about, 1);
    const measured = await fit();
    expect(measured.scale, `${width}×${height}`).toBeCloseTo(measured.wanted, 4);
    expect(measured.inside, `${width}×${height}`).toBe(true);
  }
  await w.quit();
});
