// Ctrl+Z in Write after the open scene's text was changed in Plan (a merge, a
// split) and read again as Write came back: the undo took the text back to what
// the screen held before, and the autosave stored it over the merge, so the words
// of the scene merged in were gone with that scene. Nothing done elsewhere is
// undone in Write. Real X input; WebDriver only finds elements. On the whole
// machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import {
  clickXPath,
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
const shownText = (w: Awaited<ReturnType<typeof openFocused>>) =>
  w.run<string>(`return document.querySelector('.scene-editor .ProseMirror')?.innerHTML ?? '';`);
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'a scene merged in Plan, then Ctrl+Z in Write: the merged words stay, shown and stored',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Undo Merge ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      w.xdo('type', '--delay', '30', ' Wings.');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe('<p>Gulls. Wings.</p>');
      await clickXPath(w, `//*[@role='tab'][normalize-space()='Plan']`);
      const card = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1', 'sleep', '0.3', 'click', '3');
      await clickXPath(w, `//*[normalize-space()='Merge with "Noon"']`);
      await expect.poll(() => storedSceneCount(win, project.id), { timeout: 40_000 }).toBe('1');
      expect(sceneText(dawn)).toMatch(/^<p>Gulls\. Wings\.<\/p>\s*<p>Noon came\.<\/p>$/);
      const merged = '<p>Gulls. Wings.</p><p>Noon came.</p>';
      await clickXPath(w, `//*[@role='tab'][normalize-space()='Write']`);
      await expect.poll(() => shownText(w), { timeout: 40_000 }).toBe(merged);
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'ctrl+z', 'ctrl+z');
      // Longer than the autosave's wait.
      await new Promise((resolve) => setTimeout(resolve, 4000));
      expect(await shownText(w)).toBe(merged);
      await w.closeLikeAUser();
      expect(sceneText(dawn)).toMatch(/^<p>Gulls\. Wings\.<\/p>\s*<p>Noon came\.<\/p>$/);
      expect(win.sql(`SELECT count(*) FROM scenes WHERE id = ${sqlText(noon)};`).trim()).toBe('0');
    },
    longer,
  );
});
