// Keys and clicks in the real window as an author's hands make them: real X
// input from xdotool (WebDriver only finds where things are), faster than a
// busy page handles them. Every key must land where it was typed, before the
// click or the close that came after it; each case runs on the whole machine
// and with the program on one CPU, where the page falls furthest behind.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { rect } from './webdriver';
import { setupWindow } from './windowHarness';
import {
  clickXPath,
  openDedication,
  openFocused,
  storedSceneCount,
  storedSceneText,
  writeAt,
  placeEmptyNote,
  placed,
  seedHarbour,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();

const words = ' one two three four five six seven eight nine ten';
// A fast typist: the page falls behind even where a key costs it little.
const typingMs = '8';
// A slow machine (one CPU) takes its time over each window.
const longer = 180_000;

const seedStory = (title: string) => seedHarbour(win, title, '<p>Noon came.</p>');

const sceneText = (id: string) => storedSceneText(win, id);
const sceneCount = (projectId: string) => storedSceneCount(win, projectId);

const openWindow = (oneCpu: boolean) => openFocused(win, oneCpu);

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    "a note's Backspaces then a click on another card: the note keeps its words, no scene goes",
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Quayside');
      const [, noon] = project.sceneIds;
      const noteId = await placeEmptyNote(w, project.id, 220);
      await w.show(`/projects/${project.id}`);
      const note = await placed(w, `[data-testid="note-${noteId}"] .note-node__body`);
      const header = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(note.centre), 'click', '1', 'sleep', '0.4');
      w.xdo('type', '--delay', '70', 'Check the tide tabels');
      w.xdo('key', '--delay', '70', 'BackSpace', 'BackSpace', 'BackSpace');
      w.xdo('type', '--delay', '70', 'les');
      w.xdo(...at(header.centre), 'click', '1');
      await expect
        .poll(() => value(`SELECT content FROM notes WHERE id = ${sqlText(noteId)};`), {
          timeout: 40_000,
        })
        .toContain('>Check the tide tables<');
      expect(sceneCount(project.id)).toBe('2');
      expect(sceneText(noon)).toBe('<p>Noon came.</p>');
      await w.quit();
    },
    longer,
  );

  test(
    'words typed on the board while the page is far behind, then a double-click into a summary: it takes only what is typed after',
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Breakwater');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
      // The first key finds the page busy for a while, and the rest queue up
      // behind it: the engine hands back to the window each key the board left
      // alone only once the page is done with it, dozens of keys later.
      await w.run(`window.addEventListener('keydown', () => {
        const end = Date.now() + 3000;
        while (Date.now() < end) {}
      }, { capture: true, once: true });`);
      w.xdo('type', '--delay', typingMs, 'the tide came in at noo');
      w.xdo('key', '--delay', typingMs, 'BackSpace', 'BackSpace', 'BackSpace');
      w.xdo('type', '--delay', typingMs, 'noon and the boats rose');
      w.xdo(...at(summary.centre), 'click', '--repeat', '2', '--delay', '60', '1');
      w.xdo('type', '--delay', '10', 'ABC');
      await expect
        .poll(() => value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`), {
          timeout: 40_000,
        })
        .toContain('ABC<');
      expect(value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`)).toContain(
        '>ABC<',
      );
      expect(sceneCount(project.id)).toBe('2');
      await w.quit();
    },
    longer,
  );

  test(
    "a summary's double-click then Backspace and letters at once: the summary takes them all",
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Fogbound');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
      w.xdo(
        ...at(summary.centre),
        'click',
        '--repeat',
        '2',
        '--delay',
        '60',
        '1',
        'key',
        'BackSpace',
      );
      w.xdo('type', '--delay', '10', 'ABC');
      await expect
        .poll(() => value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`), {
          timeout: 40_000,
        })
        .toContain('>ABC<');
      expect(sceneCount(project.id)).toBe('2');
      await w.quit();
    },
    longer,
  );

  test(
    "a card's chapter line double-clicked, then a search typed and mended at once: the picker takes it, no scene goes",
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Harbour Lights');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const line = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__breadcrumb`);
      w.xdo(...at(line.centre), 'click', '--repeat', '2', '--delay', '60', '1', 'type', 'Harx');
      w.xdo('key', 'BackSpace');
      await expect
        .poll(
          () =>
            w.run<string | null>(
              `return document.querySelector('.chapter-picker__search')?.value ?? null;`,
            ),
          { timeout: 40_000 },
        )
        .toBe('Har');
      expect(sceneCount(project.id)).toBe('2');
      await w.quit();
    },
    longer,
  );

  test(
    'a run of words, then a click at the start of the text and a key: each lands where it was typed',
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Tidewater');
      const [dawn] = project.sceneIds;
      const paragraph = await writeAt(w, project.id, dawn, 'Gulls.');
      const box = await rect(w.session, paragraph.el);
      const start = { x: Math.round(box.x + 1), y: Math.round(box.y + box.height / 2) };
      w.xdo('type', '--delay', typingMs, words);
      w.xdo(...at(start), 'click', '1', 'type', 'X');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe(`<p>XGulls.${words}</p>`);
      await w.quit();
    },
    longer,
  );

  test(
    'a run of words, then the next-scene button: the words stay in the scene they were typed in',
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Low Water');
      const [dawn, noon] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      const next = await placed(w, 'button[aria-label="Next scene"]');
      w.xdo('type', '--delay', typingMs, words);
      w.xdo(...at(next.centre), 'click', '1');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe(`<p>Gulls.${words}</p>`);
      await expect
        .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
        .toContain('Noon came.');
      expect(sceneText(noon)).toBe('<p>Noon came.</p>');
      await w.quit();
    },
    longer,
  );

  test(
    "the caret keys in a matter page's editor move its caret, not the preview's pages",
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Dedications');
      const bookId = value(`SELECT id FROM books WHERE project_id = ${sqlText(project.id)};`);
      await openDedication(w, project.id, bookId);
      w.xdo('type', '--delay', typingMs, 'abc');
      w.xdo('key', '--delay', '30', 'Left', 'Left');
      w.xdo('type', 'X');
      w.xdo('key', 'End');
      w.xdo('type', 'Y');
      w.xdo('key', 'Home');
      w.xdo('type', 'Z');
      await expect
        .poll(
          () =>
            w.run<string>(
              `return document.querySelector('.matter-editor .ProseMirror').textContent;`,
            ),
          { timeout: 40_000 },
        )
        .toBe('ZaXbcY');
      w.xdo(...at((await placed(w, '.matter-editor__save')).centre), 'click', '1');
      await w.closeLikeAUser();
      const stored = JSON.parse(
        value(
          `SELECT layout_settings FROM book_layout_settings WHERE book_id = ${sqlText(bookId)};`,
        ),
      );
      expect(stored.dedicationText).toBe('<p>ZaXbcY</p>');
    },
    longer,
  );

  test(
    "scene notes typed in Write's side panel, then the next scene and back at once: the notes show what was typed",
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Tide Tables');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
      await clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='NOTES']]`,
      );
      const notes = await placed(w, 'textarea.wsp-notes');
      const shownNotes = () =>
        w.run<string | null>(`return document.querySelector('textarea.wsp-notes')?.value ?? null;`);
      w.xdo(...at(notes.centre), 'click', '1', 'sleep', '0.3', 'type', 'High water at six');
      await expect.poll(shownNotes, { timeout: 40_000 }).toBe('High water at six');
      // Each scene's screen brings its own title field: the titles shown, in turn.
      await w.run(`window.titlesShown = [];
        new MutationObserver(() => {
          const title = document.querySelector('input[aria-label="Scene title"]')?.value;
          if (title !== undefined && title !== window.titlesShown.at(-1)) window.titlesShown.push(title);
        }).observe(document.body, { childList: true, subtree: true });`);
      // Both scenes are gone through well inside the wait before notes are written.
      w.xdo('key', 'ctrl+shift+bracketright', 'sleep', '0.3', 'key', 'ctrl+shift+bracketleft');
      await expect
        .poll(() => w.run<string[]>('return window.titlesShown;'), { timeout: 40_000 })
        .toEqual(['Noon', 'Dawn']);
      await expect.poll(shownNotes, { timeout: 40_000 }).not.toBeNull();
      expect(await shownNotes()).toBe('High water at six');
      await w.quit();
    },
    longer,
  );

  test(
    'a close right after typing: every word typed is stored',
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedStory('Last Light');
      const [dawn] = project.sceneIds;
      await writeAt(w, project.id, dawn, 'Gulls.');
      w.xdo('type', '--delay', typingMs, words);
      await w.closeLikeAUser();
      expect(sceneText(dawn)).toBe(`<p>Gulls.${words}</p>`);
    },
    longer,
  );
});
