// Write's Focus switch clicked with the real mouse while writing, the words typed
// on at once: the switch took the focus, the Space of the words pressed it again
// (out of focus mode as soon as in) and was lost to the text. The caret stays in
// the text, which takes every key. Real X input; WebDriver only finds elements.
// On the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { setupWindow } from './windowHarness';
import {
  clickXPath,
  openFocused,
  placed,
  seedHarbour,
  storedSceneText,
  writeAt,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'Focus and Exit Focus clicked, each followed by words at once: the words go on in the text, the mode as clicked',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Focus Switch ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      const switchLabel = () =>
        w.run<string>(`return document.querySelector('button.focus-switch').textContent;`);
      for (const [typed, label, stored] of [
        [' More words.', 'Exit Focus', '<p>Gulls. More words.</p>'],
        [' Back again.', 'Focus', '<p>Gulls. More words. Back again.</p>'],
      ]) {
        const button = await placed(w, 'button.focus-switch');
        w.xdo(...at(button.centre), 'click', '1', 'type', '--delay', '30', typed);
        await expect.poll(() => storedSceneText(win, dawn), { timeout: 40_000 }).toBe(stored);
        expect(await switchLabel()).toBe(label);
      }
      await w.quit();
    },
    longer,
  );

  test(
    "a side panel section's header clicked while writing, then words at once: the words go on in the text, the section open",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Panel Header ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      await clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='NOTES']]`,
      );
      w.xdo('type', '--delay', '30', ' Tide turns.');
      await expect
        .poll(() => storedSceneText(win, dawn), { timeout: 40_000 })
        .toBe('<p>Gulls. Tide turns.</p>');
      expect(await w.run<boolean>(`return !!document.querySelector('textarea.wsp-notes');`)).toBe(
        true,
      );
      await w.quit();
    },
    longer,
  );
});
