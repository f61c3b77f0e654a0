// The print preview's pages of a long book of plain prose, the kind most of a novel
// is, compared page by page with e2e/fixtures/long-book-pages.json: each text
// page's word count, first and last words and a digest of its HTML, so a moved
// cut or a changed justification shows. Georgia is drawn with the system's face,
// so the pages do not depend on a web font.
//
// VESPREL_RECORD_PAGE_BREAKS=1 writes the file from the paginator as it stands.
import { test } from 'vitest';
import { setupApp } from './harness';
import { expectRecordedPages, readPageWords } from './printPages';
import type { SeedChapter } from './seed';

const app = setupApp();
const fixture = new URL('./fixtures/long-book-pages.json', import.meta.url);

const VOCABULARY =
  'the a of and to in was she he it that her his with as had on at for by but not from they which said one all were there would'.split(
    ' ',
  );
const LONG_WORDS = 'lighthouse harbour lantern shoreline weathered merchant whispered'.split(' ');

/** A scene of paragraphs of 40 to 200 words from a fixed generator, a few words in italics. */
function sceneHtml(seed: number, words: number): string {
  let state = seed;
  const next = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
  const paragraphs: string[] = [];
  for (let left = words; left > 0;) {
    const size = Math.min(left, 40 + Math.floor(next() * 160));
    const parts: string[] = [];
    for (let i = 0; i < size; i++) {
      const pool = next() < 0.15 ? LONG_WORDS : VOCABULARY;
      let word = pool[Math.floor(next() * pool.length)];
      if (i === 0) word = word[0].toUpperCase() + word.slice(1);
      else if (next() < 0.05) word = `<em>${word}</em>`;
      parts.push(word);
    }
    paragraphs.push(`<p>${parts.join(' ')}.</p>`);
    left -= size;
  }
  return paragraphs.join('');
}

function chapters(): SeedChapter[] {
  return Array.from({ length: 8 }, (_, c) => ({
    title: `Chapter ${c + 1}`,
    scenes: Array.from({ length: 3 }, (_, s) => ({
      title: `Scene ${s + 1}`,
      content: sceneHtml(c * 10 + s + 1, 1100),
    })),
  }));
}

const layouts: Record<string, Record<string, unknown>> = {
  'the defaults': { fontFamily: 'Georgia', chapterHeaderFontFamily: 'Georgia' },
  'inline headings, scenes run on': {
    fontFamily: 'Georgia',
    chapterHeaderFontFamily: 'Georgia',
    chapterHeaderOwnPage: false,
    sceneStartsNewPage: false,
    fontSize: 12,
  },
};

test('the pages of a long book of prose stay as they were', async () => {
  await expectRecordedPages(app, { title: 'Long', chapters }, layouts, readPageWords, fixture);
}, 300_000);
