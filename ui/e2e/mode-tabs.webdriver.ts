// The project's mode tabs in the real window, clicked with the real mouse and
// typed at the moment after: the words go into the open scene's text once Write
// shows (none is taken by the tab, a Space or Enter pressing it again), and none
// reaches the mode hidden meanwhile (a Backspace on the board's selected card
// would delete its scene). Each case runs on the whole machine and with the
// program on one CPU.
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
// The tabs of the wide top bar: Plan, Write, Finalize.
const tab = (w: OpenWindow, n: number) =>
  placed(w, `.top-bar__row button[role="tab"]:nth-child(${n})`);
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'the Write tab from Plan and from Write itself, each followed by keys at once: they go into the open scene',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, 'Tideline', '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      const [plan, write] = [await tab(w, 1), await tab(w, 2)];

      // To Plan, where a card is selected: then Write, and words, Enter and
      // Backspace at once (on the tab, Space and Enter would press it again).
      w.xdo(...at(plan.centre), 'click', '1');
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1');
      await expect
        .poll(
          () =>
            w.run<number>('return document.querySelectorAll(".scene-card.is-selected").length;'),
          {
            timeout: 40_000,
          },
        )
        .toBe(1);
      w.xdo(...at(write.centre), 'click', '1', 'type', '--delay', '30', ' Ebb.');
      w.xdo('key', 'Return', 'type', '--delay', '30', 'Flow!');
      w.xdo('key', 'BackSpace', 'type', '--delay', '30', '.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe('<p>Gulls. Ebb.</p><p>Flow.</p>');
      expect(sceneCount(project.id)).toBe('2');

      // And the Write tab clicked while Write shows.
      w.xdo(...at(write.centre), 'click', '1', 'key', 'Return', 'type', '--delay', '30', 'Slack.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe('<p>Gulls. Ebb.</p><p>Flow.</p><p>Slack.</p>');
      await w.closeLikeAUser();
      expect(sceneText(noon)).toBe('<p>Noon came.</p>');
      expect(sceneCount(project.id)).toBe('2');
    },
    longer,
  );

  test(
    'the Plan and the Finalize tab from Write, each followed by words at once, then the Write tab: only the words typed after it reach the text',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, 'Slack Water', '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      const [plan, write, finalize] = [await tab(w, 1), await tab(w, 2), await tab(w, 3)];
      // Write stays drawn behind the other modes: the words typed while they come
      // are theirs to drop, not Write's to take.
      w.xdo(...at(plan.centre), 'click', '1', 'type', '--delay', '30', ' Tide');
      await placed(w, '.react-flow__node');
      w.xdo(...at(finalize.centre), 'click', '1', 'type', '--delay', '30', ' Fin');
      await placed(w, '[data-testid="print-page"]');
      w.xdo(...at(write.centre), 'click', '1', 'type', '--delay', '30', ' Ebb.');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe('<p>Gulls. Ebb.</p>');
      expect(
        await w.run<string>(
          'return document.querySelector(".scene-editor .ProseMirror").innerHTML;',
        ),
      ).toBe('<p>Gulls. Ebb.</p>');

      // And the Write tab clicked at once, while Plan's switch still waits for the
      // words typed before it to be stored.
      w.xdo('type', '--delay', '30', ' More');
      w.xdo(...at(plan.centre), 'click', '1', 'type', '--delay', '30', ' Tide');
      w.xdo(...at(write.centre), 'click', '1', 'type', '--delay', '30', ' Flow.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe('<p>Gulls. Ebb. More Flow.</p>');
      await w.closeLikeAUser();
      expect(sceneText(dawn)).toBe('<p>Gulls. Ebb. More Flow.</p>');
      expect(sceneText(noon)).toBe('<p>Noon came.</p>');
    },
    longer,
  );

  test(
    'the Write tab back from Plan: the keys go where the caret was left in the text, not at its end',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, 'Midstream', '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.', 'Home');
      const [plan, write] = [await tab(w, 1), await tab(w, 2)];
      w.xdo(...at(plan.centre), 'click', '1');
      await placed(w, '.react-flow__node');
      w.xdo(...at(write.centre), 'click', '1', 'type', '--delay', '30', 'Grey ');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe('<p>Grey Gulls.</p>');
      await w.quit();
    },
    longer,
  );
});
