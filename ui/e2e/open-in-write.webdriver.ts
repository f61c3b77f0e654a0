// The ways from one mode into another besides the tabs, in the real window with
// the real mouse, typed at the moment after: the board's ways of opening a scene
// in Write put the words into that scene's text (not the one Write showed
// before), and none reaches the board meanwhile (a Backspace there deletes the
// card selected). Each case runs on the whole machine and with the program on
// one CPU.
import { describe, expect, test } from 'vitest';
import { setupWindow, type OpenWindow } from './windowHarness';
import {
  openFocused,
  placed,
  seedHarbour,
  storedSceneCount,
  storedSceneText,
  writeAt,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const sceneText = (id: string) => storedSceneText(win, id);
const sceneCount = (projectId: string) => storedSceneCount(win, projectId);
const tab = (w: OpenWindow, n: number) =>
  placed(w, `.top-bar__row button[role="tab"]:nth-child(${n})`);
const doubleClick = (p: { x: number; y: number }) => [
  ...at(p),
  'click',
  '--repeat',
  '2',
  '--delay',
  '80',
  '1',
];
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    "a card's open icon double-clicked, followed by words at once: they go into its scene's text",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, 'Tideline', '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const open = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__open`);
      // Enter and Backspace too: on the board, a Backspace deletes the card selected.
      w.xdo(...doubleClick(open.centre), 'type', '--delay', '30', ' Late.');
      w.xdo('key', 'Return', 'type', '--delay', '30', 'Ebb!');
      w.xdo('key', 'BackSpace', 'type', '--delay', '30', '.');
      await expect
        .poll(() => sceneText(noon), { timeout: 40_000 })
        .toBe('<p>Noon came. Late.</p><p>Ebb.</p>');
      await w.closeLikeAUser();
      expect(sceneText(dawn)).toBe('<p>Gulls.</p>');
      expect(sceneCount(project.id)).toBe('2');
    },
    longer,
  );

  test(
    "the story tree's scene and a card's open icon double-clicked and a card's Open in Editor, from Write on another scene: the words go into the scene opened",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, 'Crosscurrent', '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.', 'Home');
      const plan = await tab(w, 1);

      w.xdo(...at(plan.centre), 'click', '1');
      w.xdo(...at((await placed(w, 'button[aria-label="Story Tree"]')).centre), 'click', '1');
      const row = await placed(w, `.vc-tree-scene[data-node-key="scene:${noon}"]`);
      w.xdo(...doubleClick(row.centre), 'type', '--delay', '30', ' Late.');
      await expect.poll(() => sceneText(noon), { timeout: 40_000 }).toBe('<p>Noon came. Late.</p>');

      w.xdo(...at(plan.centre), 'click', '1');
      const open = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__open`);
      w.xdo(...doubleClick(open.centre), 'key', 'Return', 'type', '--delay', '30', 'Ebb.');
      w.xdo('key', 'BackSpace', 'type', '--delay', '30', '!');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe('<p>Gulls.</p><p>Ebb!</p>');

      // The card's menu: the pointer leaves the card first, so the tooltip of
      // its title (a window of its own, under the pointer) does not take the click.
      w.xdo(...at(plan.centre), 'click', '1');
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '3', 'mousemove_relative', '--', '0', '-200');
      const entry = await placed(
        w,
        `.vc-context-menu > :nth-child(${await w.run<number>(
          `return [...document.querySelector('.vc-context-menu').children].findIndex((e) => e.textContent === 'Open in Editor') + 1;`,
        )})`,
      );
      w.xdo(...at(entry.centre), 'click', '1', 'type', '--delay', '30', ' Slack.');
      w.xdo('key', 'BackSpace', 'type', '--delay', '30', '!');
      await expect
        .poll(() => sceneText(noon), { timeout: 40_000 })
        .toBe('<p>Noon came. Late. Slack!</p>');
      await w.closeLikeAUser();
      expect(sceneText(dawn)).toBe('<p>Gulls.</p><p>Ebb!</p>');
      expect(sceneCount(project.id)).toBe('2');
    },
    longer,
  );
});
