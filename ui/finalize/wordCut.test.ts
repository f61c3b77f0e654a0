import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import type { Measurer } from './measurer';
import { pageMetrics } from './pageMetrics';
import { fakeMeasurer, words } from './paginateStandIns';
import { splitBlockAtWord } from './wordCut';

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
