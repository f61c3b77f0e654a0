// A revision restored in Write's side panel with the real mouse, the author
// typing on at once: the words typed after the click go into the restored text
// (they came after it), not into the text the restore replaces, and the restore
// point keeps the words typed before the click. A snapshot's form, once saved or
// left, gives the words typed next back to the text (its field went with it,
// and the focus to nowhere). Each case runs on the whole machine and with the
// program on one CPU.
import { describe, expect, test } from 'vitest';
import { seedProject, sqlText } from './seed';
import { setupWindow } from './windowHarness';
import { clickXPath, ipcInPage, openFocused, placed, storedSceneText, writeAt } from './windowPage';
import { pointerTo as at } from './windowPage';

const win = setupWindow();
const sceneText = (id: string) => storedSceneText(win, id);
const restorePoint = (id: string) =>
  win
    .sql(
      `SELECT content FROM scene_revisions WHERE scene_id = ${sqlText(id)} AND label = 'Before restore';`,
    )
    .trim();
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'a revision clicked and words typed at once: they are in the restored text, in order, and stored',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedProject(win, 'Mill Race', [
        {
          title: 'Book',
          chapters: [{ title: 'Water', scenes: [{ title: 'Wheel', content: '<p>Mill.</p>' }] }],
        },
      ]);
      const [wheel] = project.sceneIds;
      await writeAt(w, project.id, wheel, 'Mill.');
      await ipcInPage(w, 'create_manual_revision', {
        sceneId: wheel,
        label: 'Start',
        perspectiveId: null,
      });
      await clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='REVISIONS']]`,
      );
      const entry = await placed(w, 'button.rhp-entry');
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
      w.xdo('type', '--delay', '30', ' Wheel.');
      await expect.poll(() => sceneText(wheel), { timeout: 40_000 }).toBe('<p>Mill. Wheel.</p>');
      // Space and Enter too: on the entry's button they would press it again.
      w.xdo(...at(entry.centre), 'click', '1', 'type', '--delay', '30', ' Turning.');
      w.xdo('key', 'Return', 'type', '--delay', '30', 'Again.');
      await expect
        .poll(() => sceneText(wheel), { timeout: 40_000 })
        .toBe('<p>Mill. Turning.</p><p>Again.</p>');
      expect(restorePoint(wheel)).toBe('<p>Mill. Wheel.</p>');
      await expect
        .poll(() =>
          w.run<string>('return document.querySelector(".scene-editor .ProseMirror").innerHTML;'),
        )
        .toBe('<p>Mill. Turning.</p><p>Again.</p>');
      await w.closeLikeAUser();
      expect(sceneText(wheel)).toBe('<p>Mill. Turning.</p><p>Again.</p>');
    },
    longer,
  );

  test(
    'a snapshot named and saved with Enter, or its form left with Escape, then words at once: they go on in the text',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedProject(win, 'Weir', [
        {
          title: 'Book',
          chapters: [{ title: 'Water', scenes: [{ title: 'Sluice', content: '<p>Gate.</p>' }] }],
        },
      ]);
      const [sluice] = project.sceneIds;
      await writeAt(w, project.id, sluice, 'Gate.');
      await clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='REVISIONS']]`,
      );
      const snapshot = await placed(w, 'button.rhp-snapshot');
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
      w.xdo(...at(snapshot.centre), 'click', '1', 'type', '--delay', '30', 'Open');
      w.xdo('key', 'Return', 'type', '--delay', '30', ' Shut.');
      await expect.poll(() => sceneText(sluice), { timeout: 40_000 }).toBe('<p>Gate. Shut.</p>');
      expect(
        win.sql(`SELECT label FROM scene_revisions WHERE scene_id = ${sqlText(sluice)};`).trim(),
      ).toBe('Open');
      w.xdo(...at(snapshot.centre), 'click', '1', 'type', '--delay', '30', 'Not');
      w.xdo('key', 'Escape', 'type', '--delay', '30', ' Open.');
      await expect
        .poll(() => sceneText(sluice), { timeout: 40_000 })
        .toBe('<p>Gate. Shut. Open.</p>');
      await w.quit();
    },
    longer,
  );
});
