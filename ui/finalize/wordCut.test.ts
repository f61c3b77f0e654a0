import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { wordEnds, type Measurer } from './measurer';
import { pageMetrics } from './pageMetrics';
import { fakeMeasurer, words } from './paginateStandIns';
import { blockWords, guessWordCut, splitBlockAtWord } from './wordCut';
import { scratchRange } from './wordSearch';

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

  const counting = () => {
    const inner = fakeMeasurer(layout);
    const measured: string[] = [];
    const measurer: Measurer = {
      ...inner,
      overflows: (html) => (measured.push(html), inner.overflows(html)),
    };
    return { measurer, measured };
  };

  test('a right guess costs two measures, one more word and the cut itself', () => {
    const { measurer, measured } = counting();
    const count = wordsIn(plain.first);
    splitBlockAtWord(measurer, block, contentHeight, prefix, count);
    expect(measured.map((html) => wordsIn(html.slice(prefix.length)))).toEqual([count + 1, count]);
  });

  test('a count the layout left no doubt about is cut at with no measure', () => {
    const { measurer, measured } = counting();
    const sure = { sure: wordsIn(plain.first) };
    expect(splitBlockAtWord(measurer, block, contentHeight, prefix, sure)).toEqual(plain);
    expect(measured).toEqual([]);
  });

  test('a guess that not one word fits is confirmed by the first word', () => {
    const full = `<p>${'x'.repeat(50 * 40)}</p>`;
    const none = splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full);
    expect(none).toEqual({ first: '', rest: block });
    expect(splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full, 0)).toEqual(none);
    expect(splitBlockAtWord(fakeMeasurer(layout), block, contentHeight, full, 5)).toEqual(none);
  });
});

describe('guessing the cut from where the words end', () => {
  const layout = defaultLayout();
  const { contentHeight } = pageMetrics(layout);
  const inner = fakeMeasurer(layout);
  // The stand-in also answers the height at each word count of the last element, by
  // measuring that element cut after the word: its heights are the ones it measures.
  const measurer: Measurer = {
    ...inner,
    wordHeights(html, count) {
      const t = document.createElement('template');
      t.innerHTML = html;
      const last = t.content.lastElementChild;
      if (!last) return null;
      const ends = wordEnds(last);
      if (ends.length !== count) return null;
      const above = inner.height(html) - inner.height(last.outerHTML);
      return (k) => {
        const range = document.createRange();
        range.setStart(last, 0);
        range.setEnd(ends[k - 1].node, ends[k - 1].end);
        const cut = document.createElement(last.tagName);
        cut.appendChild(range.cloneContents());
        return above + inner.height(cut.outerHTML);
      };
    },
  };
  const lines = (n: number) => (n > 0 ? `<p>${'x'.repeat(50 * n)}</p>` : '');
  const mixed = Array.from({ length: 150 }, (_, i) =>
    i % 7 === 3 ? `<em>${'lighthouse'.slice(0, 1 + (i % 10))}</em>` : 'ab'.repeat(1 + (i % 4)),
  ).join(' ');
  const wordCount = (html: string) =>
    html === '' ? 0 : wordEnds(document.createRange().createContextualFragment(html)).length;

  test.each([
    ['five lines free below the text', lines(27), `<p>${words(120)}</p>`],
    ['not one line free', lines(32), `<p>${words(120)}</p>`],
    ['the whole block fits', lines(10), `<p>${words(20)}</p>`],
    ['words of mixed length, some marked up', lines(20), `<p>${mixed}</p>`],
    ['below a scene separator', `${lines(12)}<div style="height:67px"></div>`, `<p>${mixed}</p>`],
    ['an empty page', '', `<p>${words(2000, 'lantern')}</p>`],
  ])('%s: the guess is the count the search finds', (_, prefix, block) => {
    const search = splitBlockAtWord(measurer, block, contentHeight, prefix);
    expect(guessWordCut(measurer, block, contentHeight, prefix)).toBe(wordCount(search.first));
  });
});

describe('cuts made in turns', () => {
  // The cuts and the reads of letters share one range: each must set both its ends.
  const tokens = Array.from({ length: 40 }, (_, i) => (i % 3 === 1 ? `<em>w${i}</em>` : `w${i}`));
  const marked = `<p>${tokens.join(' ')}.</p>`;
  const lanterns = Array.from({ length: 30 }, () => 'lantern');
  const plainBlock = `<p>${lanterns.join(' ')}</p>`;
  // What each cut holds, from the words as written.
  const first = (all: string[], k: number, end = '') =>
    `<p>${all.slice(0, k).join(' ')}${k === all.length ? end : ''}</p>`;
  const rest = (all: string[], k: number, end = '') =>
    k === all.length ? null : `<p> ${all.slice(k).join(' ')}${end}</p>`;
  const steps: [string, 'cut' | 'rest', number, string | null][] = [
    [marked, 'cut', 7, first(tokens, 7)],
    [plainBlock, 'rest', 12, rest(lanterns, 12)],
    [marked, 'rest', 3, rest(tokens, 3, '.')],
    [plainBlock, 'cut', 29, first(lanterns, 29)],
    [marked, 'cut', 40, first(tokens, 40, '.')],
    [marked, 'rest', 39, rest(tokens, 39, '.')],
    [plainBlock, 'rest', 1, rest(lanterns, 1)],
  ];

  test('each cut holds its words, whatever the range was set to before', () => {
    const shown = document.createElement('div');
    shown.innerHTML = marked;
    document.body.appendChild(shown);
    const ends = wordEnds(shown);
    const a = blockWords(marked)!;
    const b = blockWords(plainBlock)!;
    const made = steps.map(([html, part, count], i) => {
      // A letter read in the page's own document between two cuts.
      const { node, end } = ends[i];
      scratchRange().setStart(node, end - 1);
      scratchRange().setEnd(node, end);
      return (html === marked ? a : b)[part](count);
    });
    shown.remove();
    expect(made).toEqual(steps.map((step) => step[3]));
  });
});
