import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { pageMetrics } from './pageMetrics';
import { book, fakeMeasurer, run, words } from './paginateStandIns';

describe('filling pages with text', () => {
  const noFront = {
    ...defaultLayout(),
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showTableOfContents: false,
    chapterHeaderOwnPage: false,
  };

  test('a long scene runs over several pages without losing a word', async () => {
    const { pages } = await run(
      book([{ title: 'One', scenes: [`<p>${words(2000)}</p>`] }]),
      noFront,
    );
    const content = pages.filter((p) => p.type === 'content');
    expect(content.length).toBeGreaterThan(1);
    expect(content[0].inlineChapterHeader).toBe(true);
    const text = content.map((p) => {
      const t = document.createElement('template');
      t.innerHTML = p.htmlContent!;
      t.content.querySelector('.inline-chapter-header')?.remove();
      return t.content.textContent;
    });
    expect(text.join(' ').split(/\s+/).filter(Boolean)).toHaveLength(2000);
  });

  test('consecutive page breaks make one break; a leading one adds no page', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true };
    const br = '<div data-page-break="true">Page Break</div>';
    const { pages } = await run(
      book([{ title: 'One', scenes: [`${br}<p>a</p>${br}${br}<p>b</p>`] }]),
      layout,
    );
    expect(pages.filter((p) => p.type === 'content').map((p) => p.htmlContent)).toEqual([
      '<p>a</p>',
      '<p>b</p>',
    ]);
  });

  test('with scenes on new pages each later scene opens a page with its separator', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true, sceneStartsNewPage: true };
    const { pages } = await run(
      book([{ title: 'One', scenes: ['<p>a</p>', '', '<p>c</p>'] }]),
      layout,
    );
    const content = pages.filter((p) => p.type === 'content');
    expect(content).toHaveLength(2);
    expect(content[1].sceneBreakIndices).toEqual([0]);
    expect(content[1].htmlContent).toMatch(/^<div class="scene-separator"/);
  });

  test('without new pages a scene break is marked where the scene starts', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true, sceneStartsNewPage: false };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>a</p>', '<p>b</p>'] }]), layout);
    const [page] = pages.filter((p) => p.type === 'content');
    expect(page.sceneBreakIndices).toEqual([1]);
    expect(page.htmlContent).toContain('<p>a</p><div class="scene-separator"');
  });

  // A scene that begins low on a page and runs on is cut below its separator: the
  // page's text, the separator and the cut's first words together fit the text area.
  test.each([60, 70, 80, 88])(
    'without new pages a scene starting %i percent down its page keeps every page within the text area',
    async (percent) => {
      const layout = { ...noFront, chapterHeaderOwnPage: true, sceneStartsNewPage: false };
      const { contentHeight, tolerance } = pageMetrics(layout);
      const lines = Math.floor(((percent / 100) * contentHeight) / 22);
      const { pages } = await run(
        book([{ title: 'One', scenes: [`<p>${words(lines * 10)}</p>`, `<p>${words(900)}</p>`] }]),
        layout,
      );
      const content = pages.filter((p) => p.type === 'content');
      expect(content.length).toBeGreaterThan(2);
      expect(content[0].sceneBreakIndices).toEqual([1]);
      const measure = fakeMeasurer(layout);
      for (const page of content)
        expect(measure.height(page.htmlContent!)).toBeLessThanOrEqual(contentHeight - tolerance);
    },
  );

  // Text with no space to cut at: Japanese and Chinese, with a kana written as a
  // letter and its combining mark, which no cut may part; a Latin word longer than
  // a page; and one that fits a page but not what is left of it.
  const japanese = (n: number) =>
    Array.from({ length: n }, (_, i) => '吾輩は猫である。名前はまだ無い。か\u3099'[i % 18]).join(
      '',
    );
  const chinese = (n: number) =>
    Array.from({ length: n }, (_, i) => '天地玄黃宇宙洪荒'[i % 8]).join('');
  const lineCount = Math.floor((pageMetrics(noFront).contentHeight - 2) / 22);
  test.each([
    ['a Japanese paragraph longer than a page', [`<p>${japanese(3000)}</p>`], 2],
    [
      'a Chinese paragraph that starts low on a page',
      [`<p>${'x'.repeat(50 * (lineCount - 4))}</p><p>${chinese(700)}</p>`],
      2,
    ],
    ['a Latin word longer than a page', [`<p>${'x'.repeat(8000)}</p>`], 3],
    [
      'a Latin word that fits a page but not what is left of it',
      [`<p>${'x'.repeat(50 * (lineCount - 4))}</p><p>${'y'.repeat(400)}</p>`],
      2,
    ],
  ])(
    '%s goes on over pages, each within the text area, every letter kept',
    async (_, scenes, least) => {
      const layout = { ...noFront, chapterHeaderOwnPage: true };
      const { contentHeight, tolerance } = pageMetrics(layout);
      const { pages } = await run(book([{ title: 'One', scenes }]), layout);
      const content = pages.filter((p) => p.type === 'content').map((p) => p.htmlContent!);
      expect(content.length).toBeGreaterThanOrEqual(least);
      const measure = fakeMeasurer(layout);
      for (const html of content)
        expect(measure.height(html)).toBeLessThanOrEqual(contentHeight - tolerance);
      const text = (html: string) => html.replace(/<[^>]*>/g, '');
      expect(content.map(text).join('')).toBe(scenes.map(text).join(''));
      expect(content.filter((html) => /^<p>\u3099/.test(html))).toEqual([]);
    },
  );

  test('a Chinese paragraph that starts low on a page is cut where a line ends there', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true };
    const { pages } = await run(
      book([
        {
          title: 'One',
          scenes: [`<p>${'x'.repeat(50 * (lineCount - 4))}</p><p>${chinese(700)}</p>`],
        },
      ]),
      layout,
    );
    const [first, second] = pages.filter((p) => p.type === 'content');
    expect(first.htmlContent).toMatch(/<p>天地玄黃/);
    expect(second.htmlContent).toMatch(/^<p>[天地玄黃宇宙洪荒]/);
  });

  test('the first paragraph is marked for the drop cap', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true, showDropCap: true };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>a</p><p>b</p>'] }]), layout);
    expect(pages.find((p) => p.type === 'content')?.htmlContent).toMatch(
      /^<p class="chapter-first-para">a<\/p><p>b<\/p>$/,
    );
  });
});
