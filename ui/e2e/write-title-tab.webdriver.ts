// Write's scene title, typed in and left with Tab in the real window: the
// title is the last field of the page, and the browser's Tab would take the
// focus round to the top bar's first button, where the Space of the words typed
// next leaves the project and the words are lost (Shift+Tab: to the Next scene
// button, which the Space pressed, and the words went into the next scene). Tab
// and Shift+Tab go on into the scene's text instead, at the caret left there.
// Real X input; WebDriver only finds elements. On the whole machine and with the
// program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import {
  openFocused,
  placed,
  seedHarbour,
  storedSceneText,
  writeAt,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const titleOf = (id: string) =>
  win.sql(`SELECT title FROM scenes WHERE id = ${sqlText(id)};`).trim();
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'the title typed, then Tab or Shift+Tab and words at once: the words go into the text, first at its end, then where the caret was left',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Title Tab ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
      await placed(w, '.scene-editor .ProseMirror p');
      const title = await placed(w, 'input.scene-bar__title');
      w.xdo(...at(title.centre), 'click', '1', 'key', 'End', 'type', '--delay', '30', ' Two');
      w.xdo('key', 'Tab', 'type', '--delay', '30', ' Wings beat.');
      await expect
        .poll(() => storedSceneText(win, dawn), { timeout: 40_000 })
        .toBe('<p>Gulls. Wings beat.</p>');
      expect(titleOf(dawn)).toBe('Dawn Two');

      // The caret put at the text's start, then the title again.
      await writeAt(w, project.id, dawn, 'Wings beat.', 'Home');
      w.xdo(...at(title.centre), 'click', '1', 'key', 'End', 'type', '--delay', '30', '!');
      w.xdo('key', 'Tab', 'type', '--delay', '30', 'Grey ');
      await expect
        .poll(() => storedSceneText(win, dawn), { timeout: 40_000 })
        .toBe('<p>Grey Gulls. Wings beat.</p>');
      expect(titleOf(dawn)).toBe('Dawn Two!');

      // Shift+Tab: the Next scene button comes before the title.
      w.xdo(...at(title.centre), 'click', '1', 'key', 'End', 'type', '--delay', '30', '?');
      w.xdo('key', 'shift+Tab', 'type', '--delay', '30', 'Two ');
      await expect
        .poll(() => storedSceneText(win, dawn), { timeout: 40_000 })
        .toBe('<p>Grey Two Gulls. Wings beat.</p>');
      expect(titleOf(dawn)).toBe('Dawn Two!?');
      await w.closeLikeAUser();
      expect(storedSceneText(win, noon)).toBe('<p>Noon came.</p>');
    },
    longer,
  );
});
