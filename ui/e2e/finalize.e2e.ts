// Finalize mode against the real program: a layout change reaches the database,
// a book revision keeps it, and restoring the revision brings the old value back;
// the print preview lays out the book's chapters.
import { expect, test } from 'vitest';
import { setupApp, type OpenedPage } from './harness';
import { seedProject } from './seed';

const app = setupApp();

interface StoredLayout {
  layoutSettings: Record<string, unknown> | null;
  coverImageUrl: string | null;
}

async function storedFontSize(bookId: string): Promise<unknown> {
  const stored = await app.program.ipc<StoredLayout>('get_book_layout_settings', { bookId });
  return stored.layoutSettings?.fontSize;
}

async function waitForStoredFontSize(bookId: string, size: number): Promise<void> {
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    if ((await storedFontSize(bookId)) === size) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  expect(await storedFontSize(bookId)).toBe(size);
}

async function setBodySize(page: OpenedPage, size: number): Promise<void> {
  const field = page.getByLabel('Size (pt)');
  // A press outside the revisions menu closes it, as the author's click would.
  await field.click();
  await field.fill(String(size));
  await field.blur();
}

test('a layout change is saved, kept in a revision and restored from it', async () => {
  const project = seedProject(app.program, 'Harbour Lights', [
    {
      title: 'The Salt Road',
      chapters: [
        {
          title: 'Harbour',
          scenes: [
            { title: 'Dawn', content: '<p>The tide was out.</p><p>Gulls and nets.</p>' },
            { title: 'Noon', content: '<p>Noon came slowly.</p>' },
          ],
        },
        { title: 'Inland', scenes: [{ title: 'Road', content: '<p>Dust on the road.</p>' }] },
      ],
    },
  ]);
  const bookId = project.books[0].id;
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  await page.getByTestId('finalize-settings').waitFor();

  // The preview lays the book out; each chapter gets its own title page.
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  const jump = page.getByLabel('Jump to chapter');
  for (const title of ['Harbour', 'Inland']) {
    await jump.selectOption({ label: title });
    await page
      .locator('[data-page-type=chapter-title]')
      .getByRole('heading', { name: title })
      .waitFor();
  }
  await app.screenshot(page, 'print-preview');

  await setBodySize(page, 13);
  await waitForStoredFontSize(bookId, 13);
  const mirror = await page.evaluate(
    (key) => JSON.parse(localStorage.getItem(key) ?? '{}').fontSize,
    `finalize-layout:${project.id}:${bookId}`,
  );
  expect(mirror).toBe(13);

  await page.getByRole('button', { name: /^🕘 Revisions/ }).click();
  await page.getByRole('button', { name: 'Save Current as Revision' }).click();
  await page.getByLabel('Revision name').fill('Thirteen point');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByTestId('book-revision').getByText('Thirteen point').waitFor();
  const revisions = await app.program.ipc<{ name: string }[]>('list_book_revisions', { bookId });
  expect(revisions.map((r) => r.name)).toEqual(['Thirteen point']);

  await setBodySize(page, 15);
  await waitForStoredFontSize(bookId, 15);

  await page.getByRole('button', { name: 'Revisions (1)' }).click();
  // The row's buttons show while the pointer is over the row.
  const row = page.getByTestId('book-revision');
  await row.hover();
  await row.getByRole('button', { name: 'Restore' }).click();
  await row.waitFor({ state: 'detached' });
  expect(await storedFontSize(bookId)).toBe(13);
  expect(await page.getByLabel('Size (pt)').inputValue()).toBe('13');
  await app.screenshot(page, 'restored');

  // The e-book view shows the same pages as e-reader screens.
  await page.getByRole('button', { name: 'eBook' }).click();
  const device = page.getByTestId('device-preview');
  await device.getByText('Kindle Paperwhite (6")').waitFor();
  await device.getByRole('button', { name: 'Next screen' }).click();
  await device.getByText(/^2 of \d+$/).waitFor();
  await app.screenshot(page, 'device');
});

test('a project without books asks for a book and sends no layout command', async () => {
  const project = seedProject(app.program, 'Empty Shelf', []);
  const page = await app.blank();
  const sent: string[] = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (pathname.startsWith('/ipc/')) sent.push(pathname.slice('/ipc/'.length));
  });
  await page.goto(app.url(`/projects/${project.id}?mode=finalize`));
  await page.getByText('Select a book to preview its layout').waitFor();
  // Whatever the view would send follows its first drawing; wait until the
  // network has been quiet.
  await page.waitForLoadState('networkidle');
  expect(sent).toContain('fetch_canvas_data');
  expect(sent.filter((name) => /layout|book_revision|export/.test(name))).toEqual([]);
});
