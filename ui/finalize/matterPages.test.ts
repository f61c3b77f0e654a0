import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { contentsBlock } from './matterPages';
import { book, run, summary } from './paginateStandIns';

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
      showAcknowledgmentsPage: true,
      acknowledgmentsText: 'Thanks',
      matterOutputFlags: { toc: 'print-only' },
    };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), layout);
    expect(pages.some((p) => p.type === 'dedication')).toBe(false);
    const foreword = pages.find((p) => p.type === 'foreword')!;
    expect(foreword.pageNumber % 2).toBe(1);
    expect(foreword.chapterTitle).toBe('Foreword');
    // Each back-matter page starts a right-hand page, the second after a blank.
    const afterword = pages.findIndex((p) => p.type === 'afterword');
    expect(summary(pages.slice(afterword))).toEqual([
      `${pages[afterword].pageNumber}:afterword`,
      `${pages[afterword].pageNumber + 1}:blank`,
      `${pages[afterword].pageNumber + 2}:acknowledgments`,
    ]);
    expect(pages[afterword].pageNumber % 2).toBe(1);
    expect(pages.map((p) => p.pageNumber)).toEqual(pages.map((_, i) => i + 1));
    expect(pages[afterword]).toMatchObject({ matterText: 'After', chapterTitle: 'Afterword' });
    expect(pages.at(-1)).toMatchObject({ matterText: 'Thanks', chapterTitle: 'Acknowledgments' });
    expect(pages.find((p) => p.type === 'toc')?.outputFlag).toBe('print-only');
  });

  test("front matter pages carry the author's name, the epigraph's source and the texts trimmed", async () => {
    const layout = {
      ...defaultLayout(),
      authorName: 'Mara Lind',
      // The copyright page goes wherever it falls: after the dedication it shows the blank.
      frontMatterOrder: ['half-title', 'title-page', 'dedication', 'copyright', 'epigraph', 'toc'],
      showDedicationPage: true,
      dedicationText: '  For Anna\n',
      showEpigraphPage: true,
      epigraphText: '\nAll that is gold does not glitter. ',
      epigraphAttribution: 'J. R. R. Tolkien',
      showCopyrightPage: true,
      copyrightText: ' © 2026 Mara Lind\n',
    };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), layout);
    const front = pages.slice(0, 11);
    expect(summary(front)).toEqual([
      '1:half-title',
      '2:blank',
      '3:title-page',
      '4:blank',
      '5:dedication',
      '6:blank',
      '7:copyright',
      '8:blank',
      '9:epigraph',
      '10:blank',
      '11:toc',
    ]);
    expect(front[2]).toMatchObject({ bookTitle: 'Book', authorName: 'Mara Lind' });
    expect(front[4].matterText).toBe('For Anna');
    expect(front[6].matterText).toBe('© 2026 Mara Lind');
    expect(front[8]).toMatchObject({
      matterText: 'All that is gold does not glitter.',
      authorName: 'J. R. R. Tolkien',
    });
  });

  // The exports print no author for a blank name; the preview must not show a blank line.
  test.each([
    ['', ''],
    ['   ', ''],
    ['\t \n', ''],
    [' Mara Lind ', ' Mara Lind '],
  ])('the title page of author name %j shows %j', async (authorName, shown) => {
    const layout = { ...defaultLayout(), authorName, frontMatterOrder: ['title-page'] };
    const { pages } = await run(book([{ title: 'One', scenes: ['<p>x</p>'] }]), layout);
    expect(pages[0]).toMatchObject({ type: 'title-page', authorName: shown });
  });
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
