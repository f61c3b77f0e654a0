// A scene pasted on the board, written in at once in Write and the paste undone
// as soon as the author is back on the board, in the real window with real X
// input: the undo keeps the copy with every word typed in it, and says so. On
// the whole machine and with the program on one CPU, where the last words are
// still being stored when the board comes back.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import { clickXPath, openFocused, placed, seedHarbour, pointerTo as at } from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const longer = 180_000;
const slow = { timeout: 40_000 };

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'a pasted scene written in since the paste is kept by its undo, with its last words',
    async () => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Pasted ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const breadcrumb = await placed(
        w,
        `[data-testid="scene-card-${dawn}"] .scene-card__breadcrumb`,
      );
      w.xdo(...at(breadcrumb.centre), 'click', '1', 'sleep', '0.3', 'key', 'ctrl+c');
      const board = await placed(w, '[data-testid="canvas-board"]');
      w.xdo(
        ...at({ x: board.centre.x + 250, y: board.centre.y + 250 }),
        'click',
        '1',
        'sleep',
        '0.3',
        'key',
        'ctrl+v',
      );
      const copyOf = () =>
        value(
          `SELECT s.id FROM scenes s JOIN canvas_positions p ON p.entity_type = 'scene' AND p.entity_id = s.id WHERE s.title = 'Dawn (copy)' AND s.chapter_id = ${sqlText(project.books[0].chapters[0].id)};`,
        );
      await expect.poll(copyOf, slow).not.toBe('');
      const copyId = copyOf();
      const copyCard = await placed(
        w,
        `[data-testid="scene-card-${copyId}"] .scene-card__breadcrumb`,
      );
      w.xdo(...at(copyCard.centre), 'click', '3');
      await clickXPath(w, `//*[@role='menuitem'][normalize-space()='Open in Editor']`);
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      await expect
        .poll(() => w.run<string>('return document.body.innerText;'), slow)
        .toContain('Gulls.');
      const plan = await placed(w, '.top-bar__tab:first-child');
      // The notice stays for seconds only: every one shown is noted.
      await w.run(`window.notices = [];
        new MutationObserver(() => {
          const text = document.querySelector('.canvas-toast')?.textContent;
          if (text && !window.notices.includes(text)) window.notices.push(text);
        }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
      // Typed, and straight back to the board to undo the paste.
      w.xdo(
        ...at(paragraph.centre),
        'click',
        '1',
        'sleep',
        '0.3',
        'key',
        'End',
        'type',
        '--delay',
        '30',
        ' Ferry at six.',
      );
      w.xdo(...at(plan.centre), 'click', '1');
      // A shortcut pressed before the board is back is not the board's.
      await expect
        .poll(
          () =>
            w.run<boolean>(
              `return document.querySelector('[data-testid="canvas-board"]')?.offsetParent != null;`,
            ),
          slow,
        )
        .toBe(true);
      w.xdo('key', 'ctrl+z');
      const stored = () => value(`SELECT content FROM scenes WHERE id = ${sqlText(copyId)};`);
      await expect
        .poll(() => w.run<string[]>('return window.notices;'), slow)
        .toEqual(['A pasted copy written in since the paste was kept']);
      expect(stored()).toBe('<p>Gulls. Ferry at six.</p>');
      await placed(w, `[data-testid="scene-card-${copyId}"]`);
      await w.closeLikeAUser();
      expect(stored()).toBe('<p>Gulls. Ferry at six.</p>');
    },
    longer,
  );
});
