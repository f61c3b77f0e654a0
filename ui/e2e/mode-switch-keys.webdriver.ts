// A window shortcut typed right after a mode tab, while the switch still waits
// for what the mode left was sending: it belongs to the mode chosen, never to
// the one being left (the board's Ctrl+Z would undo a change of the board the
// author no longer looks at). Real X input; WebDriver only finds elements. On
// the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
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
const modeTab = (name: string) => `//*[@role='tab'][normalize-space()='${name}']`;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    "a card deleted on the board, a summary typed, then the Write tab and Ctrl+Z at once: the board's undo brings the card back only once the board is shown again",
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Undertow ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1');
      await expect
        .poll(
          () =>
            w.run<number>('return document.querySelectorAll(".scene-card.is-selected").length;'),
          { timeout: 40_000 },
        )
        .toBe(1);
      w.xdo('key', 'BackSpace');
      await expect.poll(() => storedSceneCount(win, project.id), { timeout: 40_000 }).toBe('1');

      const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
      w.xdo(...at(summary.centre), 'click', '--repeat', '2', '--delay', '60', '1', 'sleep', '0.5');
      w.xdo('type', '--delay', '8', 'Fog rolls in');
      await clickXPath(w, modeTab('Write'));
      w.xdo('key', 'ctrl+z');
      await expect
        .poll(() => value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`), {
          timeout: 40_000,
        })
        .toContain('>Fog rolls in<');
      await placed(w, '.scene-editor .ProseMirror');
      // Long enough for an undo taken by the board to have stored the card again.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(storedSceneCount(win, project.id)).toBe('1');

      // Back on the board, its undo is its own again.
      await clickXPath(w, modeTab('Plan'));
      await placed(w, `[data-testid="scene-card-${dawn}"]`);
      w.xdo('key', 'ctrl+z');
      await expect.poll(() => storedSceneCount(win, project.id), { timeout: 40_000 }).toBe('2');
      await w.quit();
    },
    longer,
  );
});
