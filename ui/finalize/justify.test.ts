import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { justifyGaps, padBlock, paddingAddsExactly } from './justify';
import { layoutPages } from './layoutPages';
import type { Measurer } from './measurer';
import { book, fakeMeasurer, run, words } from './paginateStandIns';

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

test.each([
  // blocks, H, rendered -> shares
  [4, 1000, 900, [33, 33, 32]],
  [4, 1000, 800, []],
  [1, 1000, 950, []],
  [2, 1000, 998, []],
])('justifying %i blocks rendered at %i of %i', (blocks, h, rendered, shares) => {
  expect(justifyGaps(blocks, h, 2, rendered)).toEqual(shares);
});

test.each([
  ['<p>a</p>', 5, '<p style="padding-bottom:5px">a</p>'],
  ['<p style="color:red;">a</p>', 5, '<p style="color:red;padding-bottom:5px">a</p>'],
  // A style without its closing ";" still keeps both rules apart.
  [
    '<p style="text-align: center">a</p>',
    5,
    '<p style="text-align: center;padding-bottom:5px">a</p>',
  ],
  ['<p>a</p>', 0, '<p>a</p>'],
])('padding %s by %i merges into its own style', (html, px, padded) => {
  expect(padBlock(html, px)).toBe(padded);
});
