// Write's previous and next scene buttons and its side panel's scene list in the
// real window, clicked with the real mouse: the words typed the moment after go
// into the text of the scene opened, as after the scene keys. Each case runs on
// the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { seedProject } from './seed';
import { setupWindow } from './windowHarness';
import { openFocused, placed, storedSceneText, pointerTo as at } from './windowPage';

const win = setupWindow();
const sceneText = (id: string) => storedSceneText(win, id);
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'the next and previous buttons and the scene list, each followed by words at once: the words go into the scene opened',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedProject(win, 'Stepping Stones', [
        {
          title: 'Book',
          chapters: [
            {
              title: 'Ford',
              scenes: ['Bank', 'Stones', 'Far Side'].map((title) => ({
                title,
                content: `<p>${title}.</p>`,
              })),
            },
          ],
        },
      ]);
      const [bank, stones, farSide] = project.sceneIds;
      await w.show(`/projects/${project.id}?mode=write&scene=${bank}`);
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      await expect
        .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
        .toContain('Bank.');
      w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
      const next = await placed(w, 'button[aria-label="Next scene"]');
      const previous = await placed(w, 'button[aria-label="Previous scene"]');
      // Space and Enter too: on a button they would press it again.
      w.xdo(...at(next.centre), 'click', '1', 'type', '--delay', '30', ' Wet.');
      await expect.poll(() => sceneText(stones), { timeout: 40_000 }).toBe('<p>Stones. Wet.</p>');
      w.xdo(...at(next.centre), 'click', '1', 'key', 'Return', 'type', '--delay', '30', 'Dry.');
      await expect
        .poll(() => sceneText(farSide), { timeout: 40_000 })
        .toBe('<p>Far Side.</p><p>Dry.</p>');
      w.xdo(...at(previous.centre), 'click', '1', 'type', '--delay', '30', ' Back.');
      await expect
        .poll(() => sceneText(stones), { timeout: 40_000 })
        .toBe('<p>Stones. Wet. Back.</p>');
      // A scene picked from the side panel's list, the same.
      w.xdo(...at((await placed(w, '.wsp-selector-trigger')).centre), 'click', '1');
      const pick = await placed(w, `.wsp-dropdown-scene:nth-of-type(3)`);
      w.xdo(...at(pick.centre), 'click', '1', 'type', '--delay', '30', ' Across.');
      await expect
        .poll(() => sceneText(farSide), { timeout: 40_000 })
        .toBe('<p>Far Side.</p><p>Dry. Across.</p>');
      await w.closeLikeAUser();
      expect(sceneText(bank)).toBe('<p>Bank.</p>');
    },
    longer,
  );
});
