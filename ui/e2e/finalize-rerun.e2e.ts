// A run after a change of layout starts from what the runs before it kept of the
// text (its scenes cut into blocks, the nodes its pieces parsed to): the pages it
// gives must be the ones a first run gives. The body size goes to another value and
// back, and the pages are read before and after, page by page.
import { expect, test } from 'vitest';
import { seedProject } from './seed';
import { setupApp, type OpenedPage } from './harness';
import { readPageWords } from './printPages';
import { proseChapters } from './proseBook';

const app = setupApp();
const RUN = 'vesprel:paginate';

/** Sets the body size and waits for the run the change starts to end. */
async function resize(page: OpenedPage, size: number): Promise<void> {
  const runs = () => page.evaluate((name) => performance.getEntriesByName(name).length, RUN);
  const before = await runs();
  const field = page.getByLabel('Size (pt)');
  await field.fill(String(size));
  await field.blur();
  await expect.poll(runs, { timeout: 60_000 }).toBeGreaterThan(before);
}

test('pages laid out again after a change and its undoing are the first run’s', async () => {
  const project = seedProject(app.program, 'Again', [
    { title: 'Again', chapters: proseChapters(6) },
  ]);
  await app.program.ipc('save_book_layout_settings', {
    bookId: project.books[0].id,
    layoutSettings: {
      fontFamily: 'Georgia',
      chapterHeaderFontFamily: 'Georgia',
      chapterHeaderOwnPage: false,
      sceneStartsNewPage: false,
      fontSize: 11,
    },
    coverImageUrl: null,
  });
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  await page.getByTestId('print-page').first().waitFor({ timeout: 30_000 });
  const first = await readPageWords(page);
  await resize(page, 12);
  const larger = await readPageWords(page);
  expect(larger).not.toEqual(first);
  await resize(page, 11);
  expect(await readPageWords(page)).toEqual(first);
}, 300_000);
