// Tab and Shift+Tab pressed in a note's text or a scene card's summary on the
// board, in the real window, the words typed on at once: the browser took the
// focus out of the box to the button behind (the note's colour, the card's Add
// scene), the summary closed on the blur, a Space of the words pressed the
// button (a new scene each) and a Backspace reached the board, where it deleted
// the note or card.
// The words stay in the box at the caret, and no record goes. Real X input;
// WebDriver only finds elements. On the whole machine and with the program on
// one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import {
  openFocused,
  placeEmptyNote,
  placed,
  seedHarbour,
  storedSceneCount,
  storedSceneText,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const longer = 180_000;

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each([
    ['a note', 'note'],
    ["a card's summary", 'summary'],
  ])(
    'Tab or Shift+Tab in %s, then words with a Space and a Backspace at once: they go on at the caret, nothing is deleted',
    async (_, kind) => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Plan Tab ${kind} ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      const noteId = await placeEmptyNote(w, project.id, 260);
      await w.show(`/projects/${project.id}`);
      const stored =
        kind === 'note'
          ? `SELECT content FROM notes WHERE id = ${sqlText(noteId)};`
          : `SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`;
      if (kind === 'note') {
        const note = await placed(w, `[data-testid="note-${noteId}"] .note-node__body`);
        w.xdo(...at(note.centre), 'click', '1', 'sleep', '0.5');
      } else {
        const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
        w.xdo(
          ...at(summary.centre),
          'click',
          '--repeat',
          '2',
          '--delay',
          '60',
          '1',
          'sleep',
          '0.5',
        );
      }
      w.xdo('type', '--delay', '30', 'Gulls');
      await expect.poll(() => value(stored), { timeout: 40_000 }).toContain('>Gulls<');
      w.xdo('key', 'Tab', 'type', '--delay', '30', ' wheel overx');
      w.xdo('key', 'BackSpace', 'shift+Tab', 'type', '--delay', '30', ' the quay');
      w.xdo('key', 'BackSpace');
      await expect
        .poll(() => value(stored), { timeout: 40_000 })
        .toContain('>Gulls wheel over the qua<');
      await w.closeLikeAUser();
      expect(value(`SELECT count(*) FROM notes WHERE id = ${sqlText(noteId)};`)).toBe('1');
      expect(storedSceneCount(win, project.id)).toBe('2');
      expect(storedSceneText(win, noon)).toBe('<p>Noon came.</p>');
    },
    longer,
  );
});
