// The print preview's pages of prose dense with inline marks that change a line's
// height or where it may break: superscripts, subscripts, code, small print and
// italics glued to the words around them. Compared page by page with
// e2e/fixtures/inline-marks-pages.json, in layouts whose line pitch is whole and
// fractional, so a cut judged from a line's place in a layout, where a taller line
// or a glued word makes that place mislead, shows as a moved page.
//
// VESPREL_RECORD_PAGE_BREAKS=1 writes the file from the paginator as it stands.
import { test } from 'vitest';
import { setupApp } from './harness';
import { expectRecordedPages, readPageWords } from './printPages';
import { seededRandom } from './proseBook';
import type { SeedChapter } from './seed';

const app = setupApp();
const fixture = new URL('./fixtures/inline-marks-pages.json', import.meta.url);

const VOCABULARY =
  'the a of and to in was she he it that her his with as had on at for by but not from they'.split(
    ' ',
  );
const MARKS: ((word: string) => string)[] = [
  (w) => `${w}<sup>2</sup>`,
  (w) => `${w}<sub>n</sub>`,
  (w) => `<code>${w}</code>`,
  (w) => `<small>${w}</small>`,
  (w) => `${w}<em>ward</em>`,
  (w) => `<em>${w}</em>,`,
  (w) => `<strong>${w}</strong>-${w}`,
];

/**
 * How a scene marks its words: a few of every kind; a raised mark opening each
 * paragraph, whose first line it makes taller; or italics glued to one word in four,
 * whose lines stay one strut tall.
 */
const STYLES = {
  mixed: (word: string, i: number, r: number) =>
    i > 0 && r < 1 / 6 ? MARKS[Math.floor(r * 6 * MARKS.length)](word) : word,
  raised: (word: string, i: number) => (i === 0 ? `${word}<sup>1</sup>` : word),
  glued: (word: string, i: number, r: number) =>
    i > 0 && r < 1 / 4 ? `${word}<em>ward</em>` : word,
};

/** A scene of paragraphs of 30 to 150 words from a fixed generator, marked in one style. */
function sceneHtml(seed: number, words: number, style: keyof typeof STYLES): string {
  const next = seededRandom(seed);
  const paragraphs: string[] = [];
  for (let left = words; left > 0;) {
    const size = Math.min(left, 30 + Math.floor(next() * 120));
    const parts: string[] = [];
    for (let i = 0; i < size; i++) {
      let word = VOCABULARY[Math.floor(next() * VOCABULARY.length)];
      if (i === 0) word = word[0].toUpperCase() + word.slice(1);
      parts.push(STYLES[style](word, i, next()));
    }
    paragraphs.push(`<p>${parts.join(' ')}.</p>`);
    left -= size;
  }
  return paragraphs.join('');
}

function chapters(): SeedChapter[] {
  const styles = Object.keys(STYLES) as (keyof typeof STYLES)[];
  return Array.from({ length: 4 }, (_, c) => ({
    title: `Chapter ${c + 1}`,
    scenes: styles.map((style, s) => ({
      title: `Scene ${s + 1}`,
      content: sceneHtml(c * 10 + s + 7, 1200, style),
    })),
  }));
}

const georgia = { fontFamily: 'Georgia', chapterHeaderFontFamily: 'Georgia' };
const layouts: Record<string, Record<string, unknown>> = {
  'the defaults': georgia,
  'a fractional line pitch, scenes run on': {
    ...georgia,
    chapterHeaderOwnPage: false,
    sceneStartsNewPage: false,
    fontSize: 10.5,
    lineHeight: 1.37,
  },
};

test('the pages of prose with inline marks stay as they were', async () => {
  await expectRecordedPages(app, { title: 'Marks', chapters }, layouts, readPageWords, fixture);
}, 300_000);
