// Tab and Shift+Tab pressed in a note's text, a scene card's summary or its
// title on the board, in the real window, the words typed on at once: the
// browser took the focus out of the box to the button behind (the note's
// colour, the card's Add scene), the summary or title closed on the blur, a
// Space of the words pressed the button (a new scene each) and a Backspace
// reached the board, where it deleted the note or card. The words stay in the
// box at the caret, and no record goes or comes. Real X input; WebDriver only
// finds elements. On the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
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

interface Box {
  /** Begins editing the box with the real mouse. */
  open: (w: OpenWindow, ids: { noteId: string; dawn: string }) => Promise<void>;
  stored: (ids: { noteId: string; dawn: string }) => string;
  /** The stored value holds this once the words are in. */
  words: (text: string) => string;
  /** What the box shows, once every key typed in it is handled. */
  shows: (w: OpenWindow, stored: string) => Promise<string>;
}

const boxes: [string, Box][] = [
  [
    "a note's text",
    {
      open: async (w, { noteId }) => {
        const note = await placed(w, `[data-testid="note-${noteId}"] .note-node__body`);
        w.xdo(...at(note.centre), 'click', '1', 'sleep', '0.5');
      },
      stored: ({ noteId }) => `SELECT content FROM notes WHERE id = ${sqlText(noteId)};`,
      words: (text) => `>${text}<`,
      shows: async (_, stored) => value(stored),
    },
  ],
  [
    "a card's summary",
    {
      open: async (w, { dawn }) => {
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
      },
      stored: ({ dawn }) => `SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`,
      words: (text) => `>${text}<`,
      shows: async (_, stored) => value(stored),
    },
  ],
  [
    "a card's title",
    {
      open: async (w, { dawn }) => {
        const title = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__title`);
        w.xdo(...at(title.centre), 'click', '--repeat', '2', '--delay', '80', '1', 'sleep', '0.5');
      },
      stored: ({ dawn }) => `SELECT title FROM scenes WHERE id = ${sqlText(dawn)};`,
      words: (text) => text,
      shows: (w) =>
        w.run<string>(`return document.querySelector('.scene-card__title-field')?.value ?? '';`),
    },
  ],
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each(boxes)(
    'Tab or Shift+Tab in %s, then words with a Space and a Backspace at once: they go on at the caret, nothing is made or deleted',
    async (name, box) => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Plan Tab ${name} ${oneCpu}`, '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      const noteId = await placeEmptyNote(w, project.id, 260);
      const ids = { noteId, dawn };
      await w.show(`/projects/${project.id}`);
      await box.open(w, ids);
      w.xdo('type', '--delay', '30', 'Gulls');
      await expect
        .poll(() => box.shows(w, box.stored(ids)), { timeout: 40_000 })
        .toContain(box.words('Gulls'));
      w.xdo('key', 'Tab', 'type', '--delay', '30', ' wheel overx');
      w.xdo('key', 'BackSpace', 'shift+Tab', 'type', '--delay', '30', ' the quay');
      w.xdo('key', 'BackSpace');
      // Every key is handled before the close (the title is stored as its edit ends).
      await expect
        .poll(() => box.shows(w, box.stored(ids)), { timeout: 40_000 })
        .toContain(box.words('Gulls wheel over the qua'));
      await w.closeLikeAUser();
      expect(value(box.stored(ids))).toContain(box.words('Gulls wheel over the qua'));
      expect(value(`SELECT count(*) FROM notes WHERE id = ${sqlText(noteId)};`)).toBe('1');
      expect(storedSceneCount(win, project.id)).toBe('2');
      expect(storedSceneText(win, noon)).toBe('<p>Noon came.</p>');
    },
    longer,
  );
});
