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

test('a revision saved right after a change holds the change', async () => {
  const project = seedProject(app.program, 'Quick Keeper', [
    {
      title: 'Tides',
      chapters: [{ title: 'One', scenes: [{ title: 'a', content: '<p>Hi.</p>' }] }],
    },
  ]);
  const bookId = project.books[0].id;
  const page = await app.blank();
  // The page's clock stands still once the book is shown, so the change's delayed
  // save can only go out if saving the revision sends it.
  await page.clock.install();
  await page.goto(app.url(`/projects/${project.id}?mode=finalize`));
  await page.getByTestId('finalize-settings').waitFor();
  await page.clock.pauseAt(Date.now() + 60_000);

  await setBodySize(page, 14);
  await page.getByRole('button', { name: /^🕘 Revisions/ }).click();
  await page.getByRole('button', { name: 'Save Current as Revision' }).click();
  await page.getByLabel('Revision name').fill('Fourteen point');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByTestId('book-revision').getByText('Fourteen point').waitFor();

  const stored = app.program.sql(
    `SELECT layout_settings FROM book_revisions WHERE book_id = '${bookId}';`,
  );
  expect(JSON.parse(stored).fontSize).toBe(14);
  expect(await storedFontSize(bookId)).toBe(14);
});

test('a small page keeps a large title and a top-outer number clear of the head', async () => {
  const project = seedProject(app.program, 'Small Print', [
    {
      title: 'Lighthousekeepers Almanack',
      chapters: [
        {
          title: 'The Longest Night Of The Winter Storms',
          scenes: [{ title: 'a', content: `<p>${'wave '.repeat(900)}</p>` }],
        },
      ],
    },
  ]);
  await app.program.ipc('save_book_layout_settings', {
    bookId: project.books[0].id,
    layoutSettings: {
      pageWidth: 5,
      pageHeight: 8,
      chapterHeaderFontSize: 40,
      showRunningHeaders: true,
      runningHeaderFontSize: 12,
      showPageNumbers: true,
      pageNumberPosition: 'top-outer',
      pageNumberFontSize: 14,
    },
    coverImageUrl: null,
  });
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  const printed = page.getByTestId('print-page');
  await printed.first().waitFor({ timeout: 20_000 });

  // Half title (page 1) and title page (page 3): the title stays inside the text block.
  const field = page.getByLabel('Page number');
  for (const [start, type] of [
    [1, 'half-title'],
    [2, 'title-page'],
  ] as const) {
    await field.fill(String(start));
    await field.press('Enter');
    const one = page.locator(`[data-page-type=${type}]`);
    const title = one.locator('h1');
    const [body, heading] = await Promise.all([
      one.locator('.print-page__body').boundingBox(),
      title.boundingBox(),
    ]);
    expect(heading!.x).toBeGreaterThanOrEqual(body!.x - 0.5);
    expect(heading!.x + heading!.width).toBeLessThanOrEqual(body!.x + body!.width + 0.5);
    expect(await title.evaluate((h) => h.scrollWidth <= h.clientWidth)).toBe(true);
  }

  // A text spread (left and right pages): the number and the head do not meet.
  await field.fill('10');
  await field.press('Enter');
  await expect.poll(() => field.inputValue()).toBe('10–11');
  const content = page.locator('[data-page-type=content]');
  expect(await content.count()).toBe(2);
  for (let i = 0; i < 2; i++) {
    const number = await content.nth(i).locator('.print-page__number').boundingBox();
    const head = await content.nth(i).locator('.print-page__running-head').boundingBox();
    expect(number && head).toBeTruthy();
    const apart = number!.x + number!.width <= head!.x || head!.x + head!.width <= number!.x;
    expect(apart).toBe(true);
  }
  await app.screenshot(page, 'top-outer');
});

test('scene script never runs when the preview lays the book out', async () => {
  const trap = (n: number) => `window.__ran = (window.__ran || []).concat(${n})`;
  const project = seedProject(app.program, 'Trapdoor', [
    {
      title: 'Traps',
      chapters: [
        {
          title: 'One',
          scenes: [
            { title: 'a', content: `<p>Calm sea <img src="x" onerror="${trap(1)}"></p>` },
            { title: 'b', content: `<img src="y" onerror="${trap(2)}"><p>After.</p>` },
            { title: 'c', content: `<p>Near <svg onload="${trap(3)}"><text>x</text></svg></p>` },
          ],
        },
      ],
    },
  ]);
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  await expect
    .poll(async () => page.locator('.spread-viewer__calculating').count(), { timeout: 20_000 })
    .toBe(0);
  // A broken image's error handler would have run by the time its page is drawn.
  await page.getByLabel('Page number').fill('8');
  await page.getByLabel('Page number').press('Enter');
  const drawn = page.locator('[data-page-type=content] img[src="x"]').first();
  await expect.poll(() => drawn.evaluate((img) => (img as HTMLImageElement).complete)).toBe(true);
  expect(await page.evaluate(() => (window as { __ran?: number[] }).__ran)).toBeUndefined();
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

test('the preview draws the bundled book font, keeps an odd family name whole and asks nothing outside', async () => {
  const project = seedProject(app.program, 'Font Project', [
    {
      title: 'Font Book',
      chapters: [{ title: 'Only', scenes: [{ title: 'One', content: '<p>Quiet water.</p>' }] }],
    },
  ]);
  const odd = "O'Brien; } h2 { color: red";
  await app.program.ipc('save_book_layout_settings', {
    bookId: project.books[0].id,
    layoutSettings: { fontFamily: 'Lora', chapterHeaderFontFamily: odd },
  });
  const page = await app.blank();
  const origin = new URL(app.program.baseUrl).origin;
  const elsewhere: string[] = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol.startsWith('http') && url.origin !== origin) elsewhere.push(url.href);
  });
  await page.goto(app.url(`/projects/${project.id}?mode=finalize`));
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  await page.getByLabel('Jump to chapter').selectOption({ label: 'Only' });
  const heading = page.locator('[data-page-type=chapter-title]').getByRole('heading', {
    name: 'Only',
  });
  await heading.waitFor();

  // The paginator waited for the body face, so it was measured in it.
  const lora = await page.evaluate(() =>
    [...document.fonts]
      .filter((face) => face.family.replace(/["']/g, '') === 'Lora')
      .map((face) => `${face.weight} ${face.style} ${face.status}`),
  );
  expect(lora).toContain('400 normal loaded');
  expect(await heading.evaluate((element) => getComputedStyle(element).fontFamily)).toBe(
    `"${odd}", serif`,
  );
  expect(elsewhere).toEqual([]);
});

test('the print preview fits its pane and follows its size', async () => {
  const project = seedProject(app.program, 'Shoals', [
    {
      title: 'Shoals',
      chapters: [{ title: 'Sand', scenes: [{ title: 'Bar', content: '<p>Waves.</p>' }] }],
    },
  ]);
  const page = await app.open(`/projects/${project.id}?mode=finalize`, {
    viewport: { width: 900, height: 600 },
  });
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  // The scale the pane's size gives for the default 6 × 9 in trim, and where the spread lies.
  const fit = () =>
    page.evaluate(() => {
      const area = document.querySelector('.spread-viewer__area')!;
      const spread = document.querySelector<HTMLElement>('.spread-viewer__spread')!;
      const a = area.getBoundingClientRect();
      const s = spread.getBoundingClientRect();
      const wanted = Math.max(
        0.2,
        Math.min((area.clientWidth - 48) / (2 * 576 + 4), (area.clientHeight - 120) / 864, 1),
      );
      return {
        scale: Number(/scale\(([\d.]+)\)/.exec(spread.style.transform)?.[1]),
        wanted,
        inside: s.left >= a.left && s.right <= a.right && s.top >= a.top && s.bottom <= a.bottom,
      };
    });
  for (const [width, height, about] of [
    [900, 600, 0.37],
    [1280, 800, 0.64],
    [1600, 960, 0.83],
  ]) {
    await page.setViewportSize({ width, height });
    await expect.poll(async () => (await fit()).scale, { timeout: 5000 }).toBeCloseTo(about, 1);
    const shown = await fit();
    expect(shown.scale, `${width}×${height}`).toBeCloseTo(shown.wanted, 4);
    expect(shown.inside, `${width}×${height}`).toBe(true);
  }
});
