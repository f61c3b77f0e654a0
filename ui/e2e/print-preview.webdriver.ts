// The print preview's pages as the window's own engine lays them out: the
// paginator takes most of a page of plain prose from the layout's geometry, which
// rests on how the engine rounds and breaks lines. A page that holds a line more
// than fits is cut off at its foot; a wrong cut loses or doubles words.
import { expect, test } from 'vitest';
import { TOLERANCE } from '../finalize/pageMetrics';
import { proseChapters } from './proseBook';
import { seedProject } from './seed';
import { setupWindow } from './windowHarness';
import { ipcInPage } from './windowPage';
import { htmlWords, readTextPages } from './windowPages';

const win = setupWindow();

// The paginator fills a page to its text area less the tolerance, and a nearly full
// page is justified down to that line: a page that reaches lower holds too much.
const FOOT = -TOLERANCE + 1 / 64;

const georgia = { fontFamily: 'Georgia', chapterHeaderFontFamily: 'Georgia' };
const runOn = { chapterHeaderOwnPage: false, sceneStartsNewPage: false };
const layouts: [string, Record<string, unknown>][] = [
  ['the defaults', georgia],
  ['inline headings, scenes run on', { ...georgia, ...runOn, fontSize: 12 }],
  ['a fractional line pitch', { ...georgia, ...runOn, fontSize: 10.5, lineHeight: 1.37 }],
];

test('every page of prose fits its text area and the pages hold the book’s words in order', async () => {
  const chapters = proseChapters(2);
  for (const [name, layout] of layouts) {
    const w = await win.open();
    const project = seedProject(win, name, [{ title: 'Prose', chapters }]);
    await ipcInPage(w, 'save_book_layout_settings', {
      bookId: project.books[0].id,
      layoutSettings: layout,
      coverImageUrl: null,
    });
    await w.show(`/projects/${project.id}?mode=finalize`);
    const text = await readTextPages(w);
    await w.quit();

    expect(text.length, name).toBeGreaterThan(10);
    // Above 0 a line is cut off; above the foot, a line more than fits was taken.
    const past = text.filter((page) => page.overflow > FOOT).map((page) => page.overflow);
    expect(past, `${name}: how far pages reach into the foot kept free`).toEqual([]);
    // A heading set inline is part of its page's text.
    const inline = layout.chapterHeaderOwnPage === false;
    const bookWords = chapters.flatMap((chapter) => [
      ...(inline ? chapter.title.split(' ') : []),
      ...(chapter.scenes ?? []).flatMap((scene) => htmlWords(scene.content ?? '')),
    ]);
    expect(text.flatMap((page) => page.words).join(' '), name).toBe(bookWords.join(' '));
  }
}, 180_000);
