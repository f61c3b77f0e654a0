// What the print preview tests read: every spread in turn, and the pages of a
// book seeded afresh in each layout, held against the file they were recorded in.
import { readFileSync, writeFileSync } from 'node:fs';
import { expect } from 'vitest';
import type { AppFixture, OpenedPage } from './harness';
import { seedProject, type SeedChapter } from './seed';

/** Shows each spread of the book's `total` pages and answers what `read` makes of it. */
export async function readEachSpread(
  page: OpenedPage,
  total: number,
  read: () => Promise<string[]>,
): Promise<string[]> {
  const out: string[] = [];
  const field = page.getByLabel('Page number');
  for (let start = 1; start <= total; start = start === 1 ? 2 : start + 2) {
    await field.fill(String(start));
    await field.press('Enter');
    await expect.poll(() => field.inputValue()).toMatch(new RegExp(`^${start}(–|$)`));
    out.push(...(await read()));
  }
  return out;
}

/**
 * Seeds the book once for each layout, reads its preview with `readPages`, and
 * expects the pages recorded in `fixture` (VESPREL_RECORD_PAGE_BREAKS=1 records them).
 */
export async function expectRecordedPages(
  app: AppFixture,
  book: { title: string; chapters: () => SeedChapter[] },
  layouts: Record<string, Record<string, unknown>>,
  readPages: (page: OpenedPage) => Promise<string[]>,
  fixture: URL,
): Promise<void> {
  const found: Record<string, string[]> = {};
  for (const [name, layout] of Object.entries(layouts)) {
    const project = seedProject(app.program, name, [
      { title: book.title, chapters: book.chapters() },
    ]);
    await app.program.ipc('save_book_layout_settings', {
      bookId: project.books[0].id,
      layoutSettings: layout,
      coverImageUrl: null,
    });
    const page = await app.open(`/projects/${project.id}?mode=finalize`);
    await page.getByTestId('print-page').first().waitFor({ timeout: 30_000 });
    found[name] = await readPages(page);
    await page.close();
  }
  if (process.env.VESPREL_RECORD_PAGE_BREAKS) {
    writeFileSync(fixture, `${JSON.stringify(found, null, 2)}\n`);
  }
  expect(found).toEqual(JSON.parse(readFileSync(fixture, 'utf8')));
}

/** Each page as its type and, for text pages, its words and the digest of its HTML. */
export async function readPageWords(page: OpenedPage): Promise<string[]> {
  const label = page.locator('.spread-viewer__field');
  // A long book's first pages come while the rest are laid out: wait for the last.
  const unfinished = page.locator('.spread-viewer__calculating, .spread-viewer__counting');
  await expect.poll(() => unfinished.count(), { timeout: 60_000 }).toBe(0);
  const total = Number(/of (\d+)/.exec((await label.textContent()) ?? '')?.[1]);
  return readEachSpread(page, total, () =>
    page.getByTestId('print-page').evaluateAll((shown) =>
      shown.map((one) => {
        const type = one.getAttribute('data-page-type');
        const content = Array.from(one.querySelectorAll('.finalize-content'));
        const words = content
          .map((c) => (c as HTMLElement).innerText)
          .join('\n')
          .split(/\s+/)
          .filter(Boolean);
        if (!words.length) return `${type}`;
        let digest = 2166136261;
        for (const ch of content.map((c) => c.innerHTML).join('')) {
          digest = Math.imul(digest ^ ch.charCodeAt(0), 16777619) >>> 0;
        }
        return `${type}: ${words.length} words, ${words.slice(0, 3).join(' ')} … ${words
          .slice(-3)
          .join(' ')} #${digest.toString(16)}`;
      }),
    ),
  );
}
