// The print preview's pages of a long book of plain prose, the kind most of a novel
// is, compared page by page with e2e/fixtures/long-book-pages.json: each text
// page's word count, first and last words and a digest of its HTML, so a moved
// cut or a changed justification shows. Georgia is drawn with the system's face,
// so the pages do not depend on a web font.
//
// VESPREL_RECORD_PAGE_BREAKS=1 writes the file from the paginator as it stands.
import { expect, test } from 'vitest';
import { seedProject } from './seed';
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

// Pages shown while a long book is still being laid out are not the book: the
// report must not count them, or it flashes a short, odd page count and lists
// the chapters not reached yet as empty.
test('print readiness reports only the whole book, never the pages laid out so far', async () => {
  const project = seedProject(app.program, 'Ready', [
    { title: 'Ready', chapters: proseChapters(30) },
  ]);
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { readinessSeen: string[] }).readinessSeen = seen;
    new MutationObserver(() => {
      const list = document.querySelector('.readiness');
      if (list && seen[seen.length - 1] !== list.textContent) seen.push(list.textContent ?? '');
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await page.getByRole('tab', { name: 'More', exact: true }).click();
  const report = page.locator('.readiness');
  await expect
    .poll(() => report.textContent(), { timeout: 120_000 })
    .toContain('All chapters have content');
  await expect.poll(() => page.locator('.spread-viewer__counting').count()).toBe(0);
  const seen = await page.evaluate(
    () => (window as unknown as { readinessSeen: string[] }).readinessSeen,
  );
  const final = await report.textContent();
  expect(seen.filter((text) => text !== final)).toEqual([]);
}, 300_000);
