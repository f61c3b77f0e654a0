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

  test('a single word taller than a page is placed whole', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true };
    const { pages } = await run(
      book([{ title: 'One', scenes: [`<p>${'x'.repeat(40000)}</p>`] }]),
      layout,
    );
    expect(pages.filter((p) => p.type === 'content')).toHaveLength(1);
  });

  test('the first paragraph is marked for the drop cap', async () => {
    const layout = { ...noFront, chapterHeaderOwnPage: true, showDropCap: true };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>a</p><p>b</p>'] }]), layout);
    expect(pages.find((p) => p.type === 'content')?.htmlContent).toMatch(
      /^<p class="chapter-first-para">a<\/p><p>b<\/p>$/,
    );
  });
});
