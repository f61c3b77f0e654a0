import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import type { PrintPage } from './paginate';
import {
  buildEbookScreens,
  ebookScreenCss,
  frameSize,
  matterTextToHtml,
  PREVIEW_DEVICES,
} from './ebookScreens';

const page = (type: string, extra: Partial<PrintPage> = {}): PrintPage => ({
  type,
  chapterId: '',
  chapterTitle: '',
  pageNumber: 1,
  ...extra,
});

describe('e-reader screens', () => {
  test('blank and print-only pages have no screen; e-book-only pages do', () => {
    const layout = { ...defaultLayout(), dedicationText: '<p>For you</p>' };
    const screens = buildEbookScreens(
      [
        page('blank'),
        page('dedication', { outputFlag: 'print-only' }),
        page('toc', { outputFlag: 'ebook-only', tocEntries: [{ title: 'A <b>', pageNumber: 3 }] }),
        page('cover'),
        page('content', { htmlContent: '' }),
      ],
      layout,
      'Book',
    );
    expect(screens.map((s) => s.label)).toEqual(['Contents']);
    expect(screens[0].html).toContain('A &lt;b&gt;');
  });

  test('the generated copyright reads the year and the author unchanged', () => {
    const [screen] = buildEbookScreens(
      [page('copyright')],
      { ...defaultLayout(), copyrightText: '<p></p>' },
      'B',
      2026,
    );
    expect(screen.html).toContain('<p>Copyright &copy; 2026 </p><p>All rights reserved.</p>');
  });

  test('a chapter title is escaped in the label source and the heading', () => {
    const [screen] = buildEbookScreens(
      [page('chapter-title', { chapterTitle: 'If a < b' })],
      defaultLayout(),
      'B',
    );
    expect(screen.label).toBe('If a < b');
    expect(screen.html).toContain('If a &lt; b');
  });

  test.each([
    ['', ''],
    ['<p>Marked</p>', '<p>Marked</p>'],
    ['  <PRE>x</PRE>', '  <PRE>x</PRE>'],
    ['one\n\ntwo\nlines a < b', '<p>one</p><p>two<br>lines a &lt; b</p>'],
    ['**not bold**', '<p>**not bold**</p>'],
  ])('matter text %j', (input, html) => {
    expect(matterTextToHtml(input)).toBe(html);
  });

  test('frame sizes', () => {
    expect(PREVIEW_DEVICES.map(frameSize)).toEqual([
      { width: 324, height: 448 },
      { width: 364, height: 486 },
      { width: 232, height: 516 },
    ]);
  });
});

describe('callout style of the e-reader screens', () => {
  test('takes the layout colours when they are colours and the defaults otherwise', () => {
    const rule = (border: unknown, background: unknown) =>
      ebookScreenCss({
        ...defaultLayout(),
        calloutBorderColor: border as string,
        calloutBackgroundColor: background as string,
      })
        .split('\n')
        .find((line) => line.includes('.callout-box'));
    expect(rule('#336699', 'rgba(0,0,0,0.1)')).toContain(
      'border: 1px solid #336699; background: rgba(0,0,0,0.1);',
    );
    for (const [border, background] of [
      [
        'red; } .x { background: url(http://example.test/y.png) } a {',
        'url(http://example.test/z.png)',
      ],
      [null, 12],
    ]) {
      expect(rule(border, background)).toContain(
        'border: 1px solid #2D2A26; background: transparent;',
      );
    }
  });
});
