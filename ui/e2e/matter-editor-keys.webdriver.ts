// Finalize's matter page editor opened with a real click, the words typed at
// once: the editor took the caret only a moment after the dialog showed, and the
// first keys had gone to the button behind it ("or Anna." for "For Anna."). Each
// opening takes every key typed after the click. A Tab in its text took the
// focus to the preview's switch behind the dialog, where the Space of the words
// typed next pressed it; the words go on in the text. Real X input; WebDriver only
// finds elements. On the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { findXPath, rect } from './webdriver';
import { setupWindow } from './windowHarness';
import {
  clickXPath,
  ipcInPage,
  openDedication,
  openFocused,
  placed,
  seedHarbour,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const longer = 180_000;
// The loss came now and then, not every time: each case opens the editor again and again.
const openings = 8;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'Write dedication clicked and words typed at once, again and again: the editor has them all',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Dedicated ${oneCpu}`, '<p>Noon came.</p>');
      const bookId = project.books[0].id;
      await ipcInPage(w, 'save_book_layout_settings', {
        bookId,
        layoutSettings: { showDedicationPage: true },
      });
      await w.show(`/projects/${project.id}?mode=finalize`);
      await placed(w, '[data-testid="print-page"]');
      await clickXPath(w, `//*[@role='tab'][normalize-space()='Content']`);
      // The copyright page's card comes first.
      const [card] = await findXPath(w.session, `//button[normalize-space()='Write dedication']`);
      const box = await rect(w.session, card);
      const centre = {
        x: Math.round(box.x + box.width / 2),
        y: Math.round(box.y + box.height / 2),
      };
      const texts: string[] = [];
      for (let i = 0; i < openings; i++) {
        w.xdo(...at(centre), 'click', '1', 'type', '--delay', '1', 'For Anna.');
        await expect
          .poll(
            () =>
              w.run<string>(
                `return document.querySelector('.matter-editor .ProseMirror')?.textContent ?? '';`,
              ),
            { timeout: 20_000 },
          )
          .toMatch(/Anna\.$/);
        texts.push(
          await w.run<string>(
            `return document.querySelector('.matter-editor .ProseMirror').innerHTML;`,
          ),
        );
        if (i < openings - 1) {
          w.xdo('key', 'Escape');
          await expect
            .poll(() => w.run<boolean>(`return !document.querySelector('.matter-editor');`))
            .toBe(true);
        }
      }
      expect(texts).toEqual(Array(openings).fill('<p>For Anna.</p>'));
      await clickXPath(w, `//button[contains(@class, 'matter-editor__save')]`);
      const stored = () =>
        JSON.parse(
          win
            .sql(
              `SELECT layout_settings FROM book_layout_settings WHERE book_id = ${sqlText(bookId)};`,
            )
            .trim() || '{}',
        ).dedicationText;
      await expect.poll(stored, { timeout: 40_000 }).toBe('<p>For Anna.</p>');
      await w.quit();
    },
    longer,
  );

  test(
    'Tab in the matter text, then words at once: they go on in the text, and the preview behind stays as it was',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Tabbed ${oneCpu}`, '<p>Noon came.</p>');
      await openDedication(w, project.id, project.books[0].id);
      w.xdo('key', 'Escape');
      await clickXPath(w, `//button[normalize-space()='eBook']`);
      await clickXPath(w, `//button[normalize-space()='Write dedication']`);
      await expect
        .poll(
          () =>
            w.run<boolean>(
              `return !!document.activeElement?.closest('.matter-editor .ProseMirror');`,
            ),
          { timeout: 40_000 },
        )
        .toBe(true);
      w.xdo('type', '--delay', '30', 'For Anna');
      w.xdo('key', 'Tab', 'type', '--delay', '30', ' and Ben.');
      w.xdo('key', 'shift+Tab', 'type', '--delay', '30', ' Always.');
      await expect
        .poll(
          () =>
            w.run<string>(
              `return document.querySelector('.matter-editor .ProseMirror').innerHTML;`,
            ),
          { timeout: 40_000 },
        )
        .toBe('<p>For Anna and Ben. Always.</p>');
      expect(
        await w.run<string | null>(
          `return document.querySelector('.finalize-bar__switch [aria-pressed="true"]')?.textContent ?? null;`,
        ),
      ).toBe('eBook');
      await w.quit();
    },
    longer,
  );
});
