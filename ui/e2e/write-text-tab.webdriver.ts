// Tab and Shift+Tab pressed in Write's scene text in the real window, the words
// typed on at once: past the text the browser took the focus to the scene bar's
// Next scene button (with Shift, to the toolbar's Focus switch), where a Space
// of the words pressed it, and the words went into the next scene or nowhere.
// The words stay in the text at the caret; in a list Tab still nests the item.
// Real X input; WebDriver only finds elements. On the whole machine and with the
// program on one CPU.
import { describe, expect, test } from 'vitest';
import { setupWindow } from './windowHarness';
import { openFocused, seedHarbour, storedSceneText, writeAt } from './windowPage';

const win = setupWindow();
const sceneText = (id: string) => storedSceneText(win, id);
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'Tab or Shift+Tab in the text, then words at once: they go on at the caret in the same scene',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Text Tab ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      w.xdo('key', 'Return', 'Tab', 'type', '--delay', '30', 'She ran home.');
      w.xdo('key', 'shift+Tab', 'type', '--delay', '30', ' And back.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe('<p>Gulls.</p><p>She ran home. And back.</p>');
      // A list's second item, nested by Tab and lifted by Shift+Tab, keeps its words.
      w.xdo('key', 'Return', 'minus', 'space', 'type', '--delay', '30', 'One');
      w.xdo('key', 'Return', 'Tab', 'type', '--delay', '30', 'Two');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe(
          '<p>Gulls.</p><p>She ran home. And back.</p><ul><li><p>One</p><ul><li><p>Two</p></li></ul></li></ul><p></p>',
        );
      w.xdo('key', 'shift+Tab', 'type', '--delay', '30', ' Three');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toBe(
          '<p>Gulls.</p><p>She ran home. And back.</p><ul><li><p>One</p></li><li><p>Two Three</p></li></ul><p></p>',
        );
      await w.closeLikeAUser();
      expect(sceneText(noon)).toBe('<p>Noon came.</p>');
    },
    longer,
  );
});
