// A card's own menu, opened with a right-click on its title and used at once
// without the pointer leaving the title first: the web engine's tooltip for the
// title (a window of its own, shown at the pointer over the menu) must not take
// the click meant for the menu, and the words typed next go into the scene
// opened, none to the board (a Backspace there deletes the card selected).
// Runs on the whole machine and with the program on one CPU.
import { spawnSync } from 'node:child_process';
import { describe, expect, test } from 'vitest';
import { setupWindow } from './windowHarness';
import { windowsTitled } from './xInput';
import {
  openFocused,
  placed,
  seedHarbour,
  storedSceneCount,
  storedSceneText,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();

// Where a shown window is on the screen (xdotool's own answer is off by the
// window manager's frame).
function screenBox(id: string) {
  const info = spawnSync('xwininfo', ['-id', id], { encoding: 'utf8' }).stdout;
  const field = (name: string) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)?.[1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
  };
}

// Whether a tooltip (GTK names its window after the program) covers the point of the view.
function tooltipOver(p: { x: number; y: number }) {
  const [view] = windowsTitled();
  const origin = screenBox(view);
  const at = { x: origin.x + p.x, y: origin.y + p.y };
  const tooltips = spawnSync(
    'xdotool',
    ['search', '--onlyvisible', '--name', '^vesprel-corvane$'],
    {
      encoding: 'utf8',
    },
  ).stdout;
  return tooltips
    .split('\n')
    .filter(Boolean)
    .map(screenBox)
    .some((b) => at.x >= b.x && at.x < b.x + b.width && at.y >= b.y && at.y < b.y + b.height);
}

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test("a card title's Open in Editor clicked right after the right-click, followed by words: they go into its scene's text", async () => {
    const w = await openFocused(win, oneCpu);
    const project = seedHarbour(win, 'Slackwater', '<p>Noon came.</p>');
    const [dawn, noon] = project.sceneIds;
    await w.show(`/projects/${project.id}`);
    const title = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__title`);
    w.xdo(...at(title.centre), 'click', '3');
    const entry = await placed(
      w,
      `.vc-context-menu > :nth-child(${await w.run<number>(
        `return [...document.querySelector('.vc-context-menu').children].findIndex((e) => e.textContent === 'Open in Editor') + 1;`,
      )})`,
    );
    // The pointer rests on the title until its tooltip shows, over the entry.
    await expect.poll(() => tooltipOver(entry.centre), { timeout: 20_000 }).toBe(true);
    w.xdo(...at(entry.centre), 'click', '1', 'type', '--delay', '30', ' Slack.');
    w.xdo('key', 'BackSpace', 'type', '--delay', '30', '!');
    await expect
      .poll(() => storedSceneText(win, noon), { timeout: 40_000 })
      .toBe('<p>Noon came. Slack!</p>');
    await w.closeLikeAUser();
    expect(storedSceneText(win, dawn)).toBe('<p>Gulls.</p>');
    expect(storedSceneCount(win, project.id)).toBe('2');
  }, 180_000);
});
