import { describe, expect, it } from 'vitest';
import { countHtmlWords as sidePanelWords } from './sidePanelModel';
import {
  countHtmlWords,
  countTextWords,
  newFootnoteId,
  nextOpeningCount,
  readBorderRadius,
  readingMinutes,
  sessionWords,
} from './sceneHtml';

const PAGE_BREAK =
  '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';

describe('scene text figures', () => {
  it.each([
    ['', 0],
    ['<p></p>', 0],
    ['<p>one two</p><p>three</p>', 3],
    ['<p>a<br>b</p>', 2],
    ['<p>run<strong>on</strong></p>', 2],
    ['  <p>\n spaced \t out </p>', 2],
    // A page break's label is the editor's display, not the author's words.
    [`${PAGE_BREAK}<p></p>`, 0],
    [`<p>one</p>${PAGE_BREAK}${PAGE_BREAK}<p>two three</p>`, 3],
  ])('counts the words of %j as %i', (html, words) => {
    expect(countHtmlWords(html)).toBe(words);
  });

  // The same text counted on the page (under the editor, before the editor
  // exists, in the side panel) and by the program for the stored count. The
  // editor counts its own text, with one blank for a footnote marker.
  it.each([
    ['<p></p>', '', 0],
    ['<p>  \t </p>', '  \t ', 0],
    ['<p>... !? —</p>', '... !? —', 3],
    ["<p>well-known don't rock’n’roll</p>", "well-known don't rock’n’roll", 3],
    ['<p>in 2024, 3.14 of 1,000</p>', 'in 2024, 3.14 of 1,000', 5],
    ['<p>word—word</p>', 'word—word', 1],
    ['<p>Tom &amp; Jerry</p>', 'Tom & Jerry', 3],
    ['<p>a\u3000b\u00a0c\u2003d</p>', 'a\u3000b\u00a0c\u2003d', 4],
    ['<p>a\u0085b</p>', 'a\u0085b', 2],
    ['<p>a\ufeffb a\u200bb</p>', 'a\ufeffb a\u200bb', 2],
    [
      '<p>word<sup data-footnote-id="fn-1" data-footnote-text="five words of a note" class="footnote-marker"></sup> next</p>',
      'word  next',
      2,
    ],
  ])('counts %j as the stored count does', (html, text, words) => {
    expect([countTextWords(text), countHtmlWords(html), sidePanelWords(html)]).toEqual([
      words,
      words,
      words,
    ]);
  });

  it.each([
    [0, 1],
    [1, 1],
    [200, 1],
    [201, 2],
    [1000, 5],
  ])('reads %i words in %i minutes', (words, minutes) => {
    expect(readingMinutes(words)).toBe(minutes);
  });

  it('takes the first count above 0 as the opening count and never goes negative', () => {
    let opening: number | null = null;
    opening = nextOpeningCount(opening, 0);
    expect(opening).toBeNull();
    opening = nextOpeningCount(opening, 3);
    expect(opening).toBe(3);
    expect(nextOpeningCount(opening, 10)).toBe(3);
    expect(sessionWords(opening, 10)).toBe(7);
    expect(sessionWords(opening, 1)).toBe(0);
    expect(sessionWords(null, 5)).toBe(0);
  });

  it.each([
    [null, 4],
    ['0', 4],
    ['', 4],
    ['abc', 4],
    ['12', 12],
    ['2.5', 2.5],
  ])('reads the radius %j as %d', (value, radius) => {
    expect(readBorderRadius(value)).toBe(radius);
  });

  it('makes footnote ids from the time and a random number', () => {
    expect(newFootnoteId(1700000000000, 0.5)).toBe('fn-1700000000000-i');
    expect(newFootnoteId(5, 0.123456789)).toMatch(/^fn-5-[0-9a-z]{7}$/);
  });
});
