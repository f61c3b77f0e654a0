// The dialogs open over the board (a record's editor, the card menu's quick
// edit, the split of a scene), used with the real keyboard and mouse: their keys
// stay theirs. Behind them the board takes a Backspace as the delete of the card
// selected, so a key typed while a dialog loads, or after a click on its heading
// took the focus out of a field, must not reach the board. Runs on the whole
// machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
import {
  clickXPath,
  openFocused,
  placed,
  seedHarbour,
  storedSceneCount,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const longer = 180_000;

/**
 * Selects the scene's card on the board, then clicks the pencil of its row in the
 * story tree (shown while the pointer is over the row), with `then` typed at once.
 */
async function openSceneEditorOverCard(
  w: OpenWindow,
  projectId: string,
  sceneId: string,
  ...then: string[]
): Promise<void> {
  await w.show(`/projects/${projectId}`);
  const card = await placed(w, `[data-testid="scene-card-${sceneId}"] .scene-card__header`);
  w.xdo(...at(card.centre), 'click', '1');
  await expect
    .poll(
      () => w.run<number>('return document.querySelectorAll(".scene-card.is-selected").length;'),
      { timeout: 40_000 },
    )
    .toBe(1);
  await clickXPath(w, `//button[@aria-label='Story Tree']`);
  const row = `.vc-tree-scene[data-node-key="scene:${sceneId}"]`;
  w.xdo(...at((await placed(w, `${row} .vc-tree-title`)).centre), 'sleep', '0.3');
  const pencil = await placed(w, `${row} .vc-tree-pencil`);
  w.xdo(...at(pencil.centre), 'click', '1', ...then);
}

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    "the scene editor opened from the story tree over the selected card: the Backspaces typed in it never delete the card's scene",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Breakwater ${oneCpu}`, '<p>Noon came.</p>');
      const [, noon] = project.sceneIds;
      // The Backspace comes at once, while the dialog reads the scene.
      await openSceneEditorOverCard(w, project.id, noon, 'key', 'BackSpace');

      // In the title, then on the dialog's heading (no field has the keys then).
      const title = await placed(w, '#scene-title');
      w.xdo(...at(title.centre), 'click', '1', 'key', 'End', 'type', '--delay', '30', ' tide');
      const heading = await placed(w, 'form[role="dialog"] h2');
      w.xdo(...at(heading.centre), 'click', '1', 'key', 'BackSpace', 'BackSpace');
      await clickXPath(w, `//form[@role='dialog']//button[normalize-space()='Save Changes']`);
      await expect
        .poll(() => value(`SELECT title FROM scenes WHERE id = ${sqlText(noon)};`), {
          timeout: 40_000,
        })
        .toBe('Noon tide');
      expect(storedSceneCount(win, project.id)).toBe('2');
      expect(await w.run<number>('return document.querySelectorAll(".scene-card").length;')).toBe(
        2,
      );
      await w.quit();
    },
    longer,
  );

  test(
    "Tab goes round the scene editor's own fields: past the last one the keys still stay in the dialog, and a Backspace deletes no card",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Shingle ${oneCpu}`, '<p>Noon came.</p>');
      const [, noon] = project.sceneIds;
      await openSceneEditorOverCard(w, project.id, noon);
      const title = await placed(w, '#scene-title');
      w.xdo(...at(title.centre), 'click', '1');
      // More Tabs than the dialog has fields, then Shift+Tabs as many: both ways round.
      const stops = await w.run<number>(
        `return document.querySelectorAll('form[role="dialog"] :is(a[href], button, input, select, textarea, [contenteditable="true"])').length;`,
      );
      const tabs = Array.from({ length: stops + 3 }, () => 'Tab');
      w.xdo('key', '--delay', '40', ...tabs, 'BackSpace');
      w.xdo('key', '--delay', '40', ...tabs.map(() => 'shift+Tab'), 'BackSpace');
      await new Promise((resolve) => setTimeout(resolve, 1500));
      expect(
        await w.run<boolean>('return !!document.activeElement?.closest(".vc-modal-backdrop");'),
      ).toBe(true);
      await clickXPath(w, `//form[@role='dialog']//button[normalize-space()='Cancel']`);
      // Long enough for a delete taken by the board to have reached the store.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(storedSceneCount(win, project.id)).toBe('2');
      await w.quit();
    },
    longer,
  );

  test(
    "the card menu's Edit Scene dialog: a Backspace after a click on its heading, or after Tabs past its last field, deletes no card, and Save keeps the title typed",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Jetty ${oneCpu}`, '<p>Noon came.</p>');
      const [, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1', 'sleep', '0.3', 'click', '3');
      await clickXPath(w, `//*[normalize-space()='Edit Scene...']`);
      const dialog = '[role="dialog"][aria-label="Edit Scene"]';
      const heading = await placed(w, `${dialog} h2`);
      const title = await placed(w, `${dialog} input[required]`);
      w.xdo(...at(title.centre), 'click', '1', 'key', 'End', 'type', '--delay', '30', ' tide');
      w.xdo(...at(heading.centre), 'click', '1', 'key', 'BackSpace', 'BackSpace');
      const stops = await w.run<number>(
        `return document.querySelectorAll('${dialog} :is(button, input, select)').length;`,
      );
      w.xdo(...at(title.centre), 'click', '1');
      w.xdo('key', '--delay', '40', ...Array.from({ length: stops + 2 }, () => 'Tab'), 'BackSpace');
      await new Promise((resolve) => setTimeout(resolve, 1500));
      expect(
        await w.run<boolean>('return !!document.activeElement?.closest(".vc-modal-backdrop");'),
      ).toBe(true);
      await clickXPath(w, `//*[@role='dialog']//button[normalize-space()='Save']`);
      await expect
        .poll(() => value(`SELECT title FROM scenes WHERE id = ${sqlText(noon)};`), {
          timeout: 40_000,
        })
        .toBe('Noon tide');
      // Long enough for a delete taken by the board to have reached the store.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(storedSceneCount(win, project.id)).toBe('2');
      await w.quit();
    },
    longer,
  );

  test(
    "the Split Scene dialog opened from the card's menu: a Backspace in it leaves the scene, which Cancel leaves whole",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Sandbar ${oneCpu}`, '<p>Noon came.</p><p>Then dusk.</p>');
      const [, noon] = project.sceneIds;
      // Only a scene with words offers the split.
      win.sql(`UPDATE scenes SET word_count = 4 WHERE id = ${sqlText(noon)};`);
      await w.show(`/projects/${project.id}`);
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1', 'sleep', '0.3', 'click', '3');
      await clickXPath(w, `//*[normalize-space()='Split Scene...']`);
      const heading = await placed(w, '[role="dialog"][aria-label="Split Scene"] h2');
      w.xdo('key', 'BackSpace');
      w.xdo(...at(heading.centre), 'click', '1', 'key', 'BackSpace');
      await clickXPath(w, `//*[@role='dialog']//button[normalize-space()='Cancel']`);
      // Long enough for a delete taken by the board to have reached the store.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(storedSceneCount(win, project.id)).toBe('2');
      expect(value(`SELECT content FROM scenes WHERE id = ${sqlText(noon)};`)).toBe(
        '<p>Noon came.</p><p>Then dusk.</p>',
      );
      await w.quit();
    },
    longer,
  );
});
