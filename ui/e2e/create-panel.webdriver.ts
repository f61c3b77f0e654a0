// The toolbar's Create panel names one scene after another: Enter makes the
// scene and empties the field for the next name. The keys of that next name
// stay in the field, also while the page is still making the first scene; none
// reaches the board behind, where a Backspace deletes the card selected. Runs
// on the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import { clickXPath, openFocused, placed, seedHarbour, pointerTo as at } from './windowPage';

const win = setupWindow();
const longer = 180_000;

const sceneTitles = (projectId: string) =>
  win
    .sql(
      `SELECT s.title FROM scenes s JOIN chapters c ON c.id = s.chapter_id JOIN books b ON b.id = c.book_id WHERE b.project_id = ${sqlText(projectId)} ORDER BY s.title;`,
    )
    .trim()
    .split('\n');

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'two scenes named in a row in the Create panel, with the card of another selected: both are made, and the selected one stays',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Estuary ${oneCpu}`, '<p>Noon came.</p>');
      const [, noon] = project.sceneIds;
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
      await clickXPath(w, `//button[@aria-label='Create']`);
      await clickXPath(
        w,
        `//button[contains(@class,'vc-create-entry')][normalize-space()='Scene']`,
      );
      await placed(w, '.vc-create-panel input');
      // The second name comes at once, with a slip mended by a Backspace.
      w.xdo('type', '--delay', '30', 'Tide');
      w.xdo('key', 'Return');
      w.xdo('type', '--delay', '30', 'Reed bedx');
      w.xdo('key', '--delay', '30', 'BackSpace', 'Return');
      await expect
        .poll(() => sceneTitles(project.id), { timeout: 40_000 })
        .toEqual(['Dawn', 'Noon', 'Reed bed', 'Tide']);
      // Long enough for a delete taken by the board to have reached the store.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(sceneTitles(project.id)).toEqual(['Dawn', 'Noon', 'Reed bed', 'Tide']);
      await w.quit();
    },
    longer,
  );
});
