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
import { proseChapters } from './proseBook';

const app = setupApp();
const fixture = new URL('./fixtures/long-book-pages.json', import.meta.url);

const chapters = () => proseChapters(8);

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
