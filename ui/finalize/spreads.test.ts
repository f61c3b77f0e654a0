import { describe, expect, test } from 'vitest';
import {
  canGoNext,
  clampPage,
  fitScale,
  nextSpread,
  previousSpread,
  spreadLabel,
  spreadStart,
} from './spreads';

describe('spreads', () => {
  test('a book of 7 pages: spreads 1, 2–3, 4–5, 6–7', () => {
    const starts = [1, 2, 3, 4, 5, 6, 7].map(spreadStart);
    expect(starts).toEqual([1, 2, 2, 4, 4, 6, 6]);
    expect([1, 2, 4, 6].map((s) => spreadLabel(s, 7))).toEqual(['1', '2–3', '4–5', '6–7']);
    expect(canGoNext(6, 7)).toBe(false);
    expect(canGoNext(4, 7)).toBe(true);
    expect(spreadStart(clampPage(99, 7))).toBe(6);
  });

  test('a two-page book ends on a spread with an empty right half', () => {
    expect(canGoNext(1, 2)).toBe(true);
    expect(spreadLabel(2, 2)).toBe('2');
    expect(canGoNext(1, 1)).toBe(false);
  });

  test('moving between spreads', () => {
    expect([1, 2, 4].map(previousSpread)).toEqual([1, 1, 2]);
    expect([1, 2, 4].map(nextSpread)).toEqual([2, 4, 6]);
  });

  test('the fit scale stays between 0.2 and 1', () => {
    expect(fitScale(10000, 10000, 576, 864)).toBe(1);
    expect(fitScale(10, 10, 576, 864)).toBe(0.2);
    expect(fitScale(1204, 10000, 576, 864)).toBeCloseTo(1156 / 1156);
  });

  // Between the bounds: the spread's width (with its side margins) or the page's
  // height (with the room above and below) decides.
  test.each([
    [800, 10000, 576, 864, 0.650519],
    [10000, 600, 576, 864, 0.555556],
    [900, 700, 420, 595, 0.97479],
    [900, 700, 600, 595, 0.707641],
  ])('area %i×%i, page %i×%i fits at %f', (width, height, pageW, pageH, scale) => {
    expect(fitScale(width, height, pageW, pageH)).toBeCloseTo(scale, 5);
  });
});
