import { describe, expect, test } from 'vitest';
import { defaultLayout, type LayoutSettings } from '../export/layout';
import type { ExportData } from '../shell/records';
import {
  contentsBlock,
  inlineChapterHeaderHtml,
  justifyGaps,
  layoutPages,
  padBlock,
  paddingAddsExactly,
  pageMetrics,
  splitBlockAtWord,
  splitSceneBlocks,
  type Measurer,
  type PaginationResult,
  type PrintPage,
} from './paginate';

// A stand-in for rendered text: every top-level element takes one 22 px line per
// 50 characters of text, or the height its style gives it.
function fakeMeasurer(layout: LayoutSettings): Measurer {
  const { contentHeight, tolerance } = pageMetrics(layout);
  const height = (html: string) => {
    const t = document.createElement('template');
    t.innerHTML = html;
    let h = 0;
    for (const el of Array.from(t.content.children)) {
      const fixed = /height:(\d+)px/.exec(el.getAttribute('style') ?? '');
      const padding = /padding-bottom:(\d+)px/.exec(el.getAttribute('style') ?? '');
      const len = (el.textContent ?? '').length;
      h += fixed ? Number(fixed[1]) : Math.ceil(len / 50) * 22;
      if (padding) h += Number(padding[1]);
    }
    return h;
  };
  return { height, overflows: (html) => height(html) > contentHeight - tolerance, dispose() {} };
}

function book(chapters: { title: string; scenes: (string | null)[] }[]): ExportData {
  return {
    book: { id: 'b', title: 'Book', description: null },
    chapters: chapters.map((c, i) => ({
      id: `c${i + 1}`,
      title: c.title,
      sequence: i,
      image_url: null,
      scenes: c.scenes.map((content, s) => ({
        id: `s${i}-${s}`,
        title: '',
        content,
        sequence: s,
        word_count: 0,
      })),
    })),
  };
}

const words = (n: number, word = 'word') => Array.from({ length: n }, () => word).join(' ');
const run = (data: ExportData, layout = defaultLayout()) =>
  layoutPages(data, layout, fakeMeasurer(layout), 'Book');
const summary = (pages: { type: string; pageNumber: number }[]) =>
  pages.map((p) => `${p.pageNumber}:${p.type}`);

describe('the page order of a book', () => {
  test('defaults, no matter texts, one chapter', async () => {
    const { pages, chapterPageMap } = await run(
      book([{ title: 'One', scenes: ['<p>Hello there.</p>'] }]),
    );
    expect(summary(pages)).toEqual([
      '1:half-title',
      '2:blank',
      '3:title-page',
      '4:copyright',
      '5:toc',
      '6:blank',
      '7:chapter-title',
      '8:content',
    ]);
    expect(chapterPageMap).toEqual({ c1: 7 });
    expect(pages[4].tocEntries).toEqual([{ title: 'One', pageNumber: 7 }]);
    expect(pages[4].chapterTitle).toBe('Contents');
    expect(pages[3].matterText).toMatch(
      /^Copyright © \d{4} the author\nAll rights reserved\. No part/,
    );
  });

  test('a cover adds a cover page and a blank before the half-title', async () => {
    const layout = { ...defaultLayout(), showCover: true, coverImageUrl: '/asset/c.png' };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), layout);
    expect(summary(pages).slice(0, 3)).toEqual(['1:cover', '2:blank', '3:half-title']);
    const noImage = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), {
      ...defaultLayout(),
      showCover: true,
    });
    expect(noImage.pages[0].type).toBe('half-title');
  });

  test.each([
    [25, 1],
    [26, 2],
  ])('%i chapters give %i contents pages', async (count, tocPages) => {
    const data = book(
      Array.from({ length: count }, (_, i) => ({ title: `C${i}`, scenes: ['<p>x</p>'] })),
    );
    const { pages } = await run(data);
    const toc = pages.filter((p) => p.type === 'toc');
    expect(toc).toHaveLength(tocPages);
    expect(toc.flatMap((p) => p.tocEntries)).toHaveLength(count);
    expect(pages.map((p) => p.pageNumber)).toEqual(pages.map((_, i) => i + 1));
  });

  test('a chapter left out of the contents still counts for their length, and its overrides reach its pages', async () => {
    const layout = {
      ...defaultLayout(),
      chapterOverrides: { c2: { excludeFromTOC: true, hidePageNumbers: true } },
    };
    const { pages, chapterPageMap } = await run(
      book([
        { title: 'A', scenes: ['<p>x</p>'] },
        { title: 'B', scenes: ['<p>y</p>'] },
      ]),
      layout,
    );
    expect(Object.keys(chapterPageMap)).toEqual(['c1']);
    expect(pages.find((p) => p.type === 'toc')?.tocEntries?.map((e) => e.title)).toEqual(['A']);
    const bPages = pages.filter((p) => p.chapterId === 'c2' && p.type !== 'blank');
    expect(bPages.every((p) => p.forceHidePageNumber)).toBe(true);
  });

  test('matter pages: present texts only, right-hand pages, back matter after the chapters', async () => {
    const layout = {
      ...defaultLayout(),
      showDedicationPage: true,
      dedicationText: '<p>&nbsp;</p>',
      showForewordPage: true,
      forewordText: '<p>Fore</p>',
      showAfterwordPage: true,
      afterwordText: 'After',
      matterOutputFlags: { toc: 'print-only' },
    };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), layout);
    expect(pages.some((p) => p.type === 'dedication')).toBe(false);
    const foreword = pages.find((p) => p.type === 'foreword')!;
    expect(foreword.pageNumber % 2).toBe(1);
    expect(foreword.chapterTitle).toBe('Foreword');
    expect(pages.at(-1)).toMatchObject({ type: 'afterword', matterText: 'After' });
    expect(pages.find((p) => p.type === 'toc')?.outputFlag).toBe('print-only');
  });
});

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

describe('what reaches the measuring box', () => {
  const noFront = {
    ...defaultLayout(),
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showTableOfContents: false,
  };

  test('scene script and handlers never reach it, and the pages carry none', async () => {
    const measured: string[] = [];
    const inner = fakeMeasurer(noFront);
    const watching: Measurer = {
      overflows: (html) => (measured.push(html), inner.overflows(html)),
      height: (html) => (measured.push(html), inner.height(html)),
      dispose() {},
    };
    const hostile = [
      `<p>Calm <img src="x" onerror="alert(1)"> sea ${words(400)}</p>`,
      '<img src="y" onerror="alert(2)"><script>alert(3)</script>',
      `<p onclick="alert(4)">Shore <a href="javascript:alert(5)">link</a></p>`,
      `<script>${words(30)}</script><svg onload="alert(6)"><text>mark</text></svg>`,
    ];
    const { pages } = await layoutPages(
      book([{ title: 'One', scenes: hostile }]),
      noFront,
      watching,
      'Book',
    );
    const everything = [...measured, ...pages.map((p) => p.htmlContent ?? '')].join('\n');
    expect(measured.length).toBeGreaterThan(0);
    expect(everything).not.toMatch(/onerror|onclick|onload|<script|javascript:/);
    expect(everything).toContain('Calm <img src="x"> sea');
  });
});

describe('cutting a block at a word', () => {
  const layout = defaultLayout();
  const { contentHeight } = pageMetrics(layout);
  // The lines of text above leave room for five of the block's twelve 50-character lines.
  const prefix = `<p>${'x'.repeat(50 * (Math.floor((contentHeight - 2) / 22) - 5))}</p>`;
  const block = `<p>${words(120, 'word')}</p>`;
  const plain = splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, prefix);
  const wordsIn = (html: string) => (html.match(/word/g) ?? []).length;

  test('the search finds the last word that fits', () => {
    expect(wordsIn(plain.first)).toBeGreaterThan(0);
    expect(wordsIn(plain.first)).toBeLessThan(120);
    expect(wordsIn(plain.first) + wordsIn(plain.rest ?? '')).toBe(120);
  });

  test.each([
    ['right', 0],
    ['one short', -1],
    ['one over', 1],
    ['far short', -30],
    ['far over', 40],
  ])('a guess %s gives the same cut as the search', (_, off) => {
    const guess = Math.max(0, Math.min(120, wordsIn(plain.first) + off));
    expect(splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, prefix, guess)).toEqual(
      plain,
    );
  });

  test('a right guess costs two measures, one more word and the cut itself', () => {
    const inner = fakeMeasurer(layout);
    const measured: string[] = [];
    const counting: Measurer = {
      ...inner,
      overflows: (html) => (measured.push(html), inner.overflows(html)),
    };
    const count = wordsIn(plain.first);
    splitBlockAtWord(counting, block, contentHeight, prefix, count);
    expect(measured.map((html) => wordsIn(html.slice(prefix.length)))).toEqual([count + 1, count]);
  });

  test('a guess that not one word fits is confirmed by the first word', () => {
    const full = `<p>${'x'.repeat(50 * 40)}</p>`;
    const none = splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full);
    expect(none).toEqual({ first: '', rest: block });
    expect(splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full, 0)).toEqual(none);
    expect(splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full, 5)).toEqual(none);
  });
});

describe('justifying without laying the padded page out', () => {
  test.each([
    ['<p>Plain text</p>', true],
    ['<p style="text-align: center">Centred <em>and</em> <a href="#x">linked</a></p>', true],
    ['<p>Mass<sup>2</sup> and <strong>weight</strong><br>on</p>', true],
    ['<p class="chapter-first-para">Drop cap</p>', false],
    ['<p style="margin-bottom: 4px">Own margin</p>', false],
    ['<p style="padding-bottom: 4px">Own padding</p>', false],
    ['<p>An <span style="display:block">inner block</span></p>', false],
    ['<p>A <span class="note">classed span</span></p>', false],
    ['<p>A picture <img src="x.png"></p>', false],
    ['<blockquote><p>Quoted</p></blockquote>', false],
    ['<ul><li>Listed</li></ul>', false],
    ['<h2>Heading</h2>', false],
  ])('%s: padding adds exactly its pixels: %s', (html, exact) => {
    expect(paddingAddsExactly(html)).toBe(exact);
  });

  const layout = {
    ...defaultLayout(),
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showTableOfContents: false,
    chapterHeaderOwnPage: true,
  };
  const data = book([
    {
      title: 'One',
      scenes: [
        Array.from({ length: 40 }, (_, i) => `<p>${words(20 + ((i * 37) % 90))}</p>`).join(''),
        `<blockquote><p>${words(80)}</p></blockquote><p>${words(200)}</p>`,
      ],
    },
  ]);

  test('a measurer that knows the exact height gives the same pages, measuring fewer', async () => {
    const measuring = () => {
      const inner = fakeMeasurer(layout);
      const padded: string[] = [];
      let last = 0;
      const measurer: Measurer = {
        ...inner,
        overflows: (html) => {
          if (html.includes('padding-bottom')) padded.push(html);
          return inner.overflows(html);
        },
        height: (html) => (last = inner.height(html)),
        exactHeight: () => last,
      };
      return { measurer, padded };
    };
    const reference = await run(data, layout);
    const { measurer, padded } = measuring();
    const exact = await layoutPages(data, layout, measurer, 'Book');
    expect(exact).toEqual(reference);
    const justified = reference.pages.filter((p) => p.htmlContent?.includes('padding-bottom'));
    expect(justified.length).toBeGreaterThan(1);
    // Only the page whose padded block is a quote is laid out padded to be sure.
    expect(padded.length).toBeGreaterThan(0);
    expect(padded.every((html) => html.includes('<blockquote'))).toBe(true);
  });
});

describe('a run that gives the page turns', () => {
  test('its parts lead up to the same pages as one uninterrupted run', async () => {
    const layout = { ...defaultLayout(), chapterHeaderOwnPage: false };
    const data = book(
      Array.from({ length: 6 }, (_, c) => ({
        title: `Chapter ${c + 1}`,
        scenes: [`<p>${words(200)}</p><p>${words(60)}</p>`, `<p>${words(300)}</p>`],
      })),
    );
    const whole = await layoutPages(data, layout, fakeMeasurer(layout), 'Book');
    const parts: PaginationResult[] = [];
    let pauses = 0;
    const inTurns = await layoutPages(data, layout, fakeMeasurer(layout), 'Book', {
      aborted: () => false,
      due: () => true,
      pause: async () => void pauses++,
      progress: (count, partial) => {
        parts.push(partial());
        expect(parts[parts.length - 1].pages).toHaveLength(count);
      },
    });
    expect(inTurns).toEqual(whole);
    expect(pauses).toBeGreaterThan(6);
    expect(parts).toHaveLength(pauses);
    // Each part is the start of the book as it ends up, numbered as it ends up; only
    // the contents still miss the chapters to come.
    const withoutEntries = (pages: PrintPage[]) => pages.map((p) => ({ ...p, tocEntries: [] }));
    for (const part of parts) {
      expect(withoutEntries(part.pages)).toEqual(
        withoutEntries(whole.pages.slice(0, part.pages.length)),
      );
      for (const [id, page] of Object.entries(part.chapterPageMap))
        expect(whole.chapterPageMap[id]).toBe(page);
    }
    expect(parts[parts.length - 1].pages.length).toBeGreaterThan(whole.pages.length / 2);
  });
});

describe('pieces of the arithmetic', () => {
  test('metrics of the default layout', () => {
    expect(pageMetrics(defaultLayout())).toEqual({
      contentWidth: 576 - 96 - 60,
      contentHeight: 720,
      tolerance: 2,
      separatorHeight: 67,
      lineHeight: 22,
    });
  });

  test.each([
    // blocks, H, rendered -> shares
    [4, 1000, 900, [33, 33, 32]],
    [4, 1000, 800, []],
    [1, 1000, 950, []],
    [2, 1000, 998, []],
  ])('justifying %i blocks rendered at %i of %i', (blocks, h, rendered, shares) => {
    expect(justifyGaps(blocks, h, 2, rendered)).toEqual(shares);
  });

  test('padding merges into an existing style', () => {
    expect(padBlock('<p>a</p>', 5)).toBe('<p style="padding-bottom:5px">a</p>');
    expect(padBlock('<p style="color:red;">a</p>', 5)).toBe(
      '<p style="color:red;padding-bottom:5px">a</p>',
    );
    expect(padBlock('<p>a</p>', 0)).toBe('<p>a</p>');
  });

  test.each([
    [5, 1, 1, false, 2],
    [6, 1, 1, true, 2],
    [5, 26, 2, false, 2],
    [6, 26, 2, true, 4],
  ])(
    'contents after front matter ending at %i with %i chapters',
    (end, chapters, tocPages, lead, inserted) => {
      expect(contentsBlock(chapters, end)).toEqual({ tocPages, lead, inserted });
    },
  );

  test('scene HTML is cut into blocks; empty elements and bare text are handled', () => {
    const blocks = splitSceneBlocks(
      '<p>One</p><p></p><img src="x">\n  loose  text\n\n second\npart <div data-page-break="true">Page Break</div><h2>Head</h2>',
      true,
    );
    expect(blocks).toEqual([
      { html: '<p>One</p>', pageBreak: false, sceneBreak: true },
      { html: '<p>loose text</p>', pageBreak: false, sceneBreak: false },
      { html: '<p>second part</p>', pageBreak: false, sceneBreak: false },
      { html: '', pageBreak: true, sceneBreak: false },
      { html: '<h2>Head</h2>', pageBreak: false, sceneBreak: false },
    ]);
  });

  test('an inline heading escapes the title and carries the label and rule', () => {
    const html = inlineChapterHeaderHtml(
      'A <b> & C',
      { ...defaultLayout(), showChapterLabel: true },
      null,
    );
    expect(html).toContain('A &lt;b&gt; &amp; C');
    expect(html).toContain('>Chapter</div>');
    expect(html).toContain('margin:16px auto 0');
    const ornament = inlineChapterHeaderHtml(
      'T',
      { ...defaultLayout(), chapterHeaderOrnament: 'line-diamond' },
      null,
    );
    // 0.6 × round((6 - 0.875 - 0.625 - 0.125) × 96) = 252, viewBox 200 by 24.
    expect(ornament).toContain('width="252" height="30"');
    expect(ornament).toContain('data:image/svg+xml;base64,');
  });
});
