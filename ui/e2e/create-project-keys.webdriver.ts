// The projects home's Create New Project dialog, typed in with the real keyboard:
// Tab past its last button went to the home page behind, where the Space typed
// next pressed its Settings button and the dialog went, with the title and
// logline typed. Tab and Shift+Tab go round the dialog's own fields, and Create
// keeps what was typed. Real X input; WebDriver only finds elements. On the whole machine
// and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import { clickXPath, openFocused, placed, pointerTo as at } from './windowPage';

const win = setupWindow();
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'Tabs past the last button and Shift+Tabs past the first stay in the dialog, and Create stores what was typed',
    async () => {
      const w = await openFocused(win, oneCpu);
      await w.show('/');
      await clickXPath(
        w,
        `//button[normalize-space()='Create New Project' or normalize-space()='+ New Project']`,
      );
      const title = await placed(w, '#vc-project-title');
      const name = `Salt Marsh ${oneCpu}`;
      w.xdo(...at(title.centre), 'click', '1', 'type', '--delay', '30', name);
      w.xdo('key', 'Tab', 'type', '--delay', '30', 'A heron waits.');
      const stops = await w.run<number>(
        `return document.querySelectorAll('[role="dialog"] :is(button, input, textarea)').length;`,
      );
      // Each Tab, then each Shift+Tab, more of them than the dialog has fields.
      const inside: boolean[] = [];
      for (const key of [...Array(stops + 2).fill('Tab'), ...Array(stops + 2).fill('shift+Tab')]) {
        w.xdo('key', key);
        inside.push(
          await w.run<boolean>(`return !!document.activeElement?.closest('[role="dialog"]');`),
        );
      }
      expect(inside).not.toContain(false);
      await clickXPath(w, `//button[normalize-space()='Create Project']`);
      await expect
        .poll(
          () => win.sql(`SELECT premise FROM projects WHERE title = ${sqlText(name)};`).trim(),
          {
            timeout: 40_000,
          },
        )
        .toBe('A heron waits.');
      await w.quit();
    },
    longer,
  );
});
