// The print preview's page breaks on a fixed book, read page by page from the
// viewer and compared with the breaks kept in e2e/fixtures/page-breaks.json. The
// book mixes what moves a break: long and short paragraphs, headings, lists, a
// quote, scene breaks, a page break, drop caps and an inline chapter heading.
// Body and headings use a family the catalogue draws with the system's own face,
// so the breaks do not depend on a web font.
//
// VESPREL_RECORD_PAGE_BREAKS=1 writes the file from the paginator as it stands.
import { expect, test } from 'vitest';
import { setupApp, type OpenedPage } from './harness';
import { expectRecordedPages, readEachSpread } from './printPages';
import type { SeedChapter } from './seed';

const app = setupApp();
const fixture = new URL('./fixtures/page-breaks.json', import.meta.url);

const VOCABULARY =
  'harbour light over the grey water and distance a of lantern northward it was'.split(' ');
let seed = 1;
/** Words from a fixed generator: the same book every run, and no repeating cycle. */
const sentence = (n: number) =>
  Array.from({ length: n }, () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return VOCABULARY[seed % VOCABULARY.length];
  }).join(' ');

function chapters(): SeedChapter[] {
  const long = (n: number) => `<p>${sentence(n)}.</p>`;
  return [
    {
      title: 'The Salt Road',
      scenes: [
        { title: 'a', content: long(120) + long(30) + long(260) + long(15) + long(90) },
        {
          title: 'b',
          content: `<h2>Morning</h2>${long(80)}<ul><li>${sentence(12)}</li><li>${sentence(30)}</li></ul>${long(140)}`,
        },
        { title: 'c', content: `<blockquote><p>${sentence(60)}</p></blockquote>${long(200)}` },
      ],
    },
    {
      title: 'Inland',
      scenes: [
        {
          title: 'd',
          content: `${long(50)}<div data-page-break="true"></div>${long(300)}${long(45)}`,
        },
        { title: 'e', content: 'bare text first\n\nthen a second part of it' },
        { title: 'f', content: long(400) + long(10) + long(10) + long(10) },
      ],
    },
    {
      title: 'A Chapter With A Rather Long Title',
      scenes: [{ title: 'g', content: long(35) + long(600) + `<h3>Night</h3>` + long(70) }],
    },
  ];
}

const layouts: Record<string, Record<string, unknown>> = {
  'own-page headings': {
    fontFamily: 'Georgia',
    chapterHeaderFontFamily: 'Georgia',
  },
  'inline headings, drop caps, scenes on new pages': {
    fontFamily: 'Georgia',
    chapterHeaderFontFamily: 'Georgia',
    chapterHeaderOwnPage: false,
    showDropCap: true,
    sceneStartsNewPage: true,
    pageWidth: 5,
    pageHeight: 8,
    fontSize: 12,
  },
};

/** Each page as its type and, for text pages, the first and last three words. */
async function readPages(page: OpenedPage): Promise<string[]> {
  const label = page.locator('.spread-viewer__field');
  await expect
    .poll(async () => (await page.locator('.spread-viewer__calculating').count()) === 0, {
      timeout: 30_000,
    })
    .toBe(true);
  const total = Number(/of (\d+)/.exec((await label.textContent()) ?? '')?.[1]);
  return readEachSpread(page, total, async () => {
    const out: string[] = [];
    const shown = page.getByTestId('print-page');
    for (let i = 0; i < (await shown.count()); i++) {
      const one = shown.nth(i);
      const type = await one.getAttribute('data-page-type');
      const text = (await one.locator('.finalize-content').allInnerTexts()).join('\n');
      const words = text.split(/\s+/).filter(Boolean);
      out.push(
        words.length
          ? `${type}: ${words.length} words, ${words.slice(0, 3).join(' ')} … ${words.slice(-3).join(' ')}`
          : `${type}`,
      );
    }
    return out;
  });
}

test('page breaks of a fixed book stay where they were', async () => {
  const book = {
    title: 'Fixture',
    chapters: () => {
      seed = 1;
      return chapters();
    },
  };
  await expectRecordedPages(app, book, layouts, readPages, fixture);
}, 120_000);
