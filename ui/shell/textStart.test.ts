import { describe, expect, it } from 'vitest';
import { textStart } from './textStart';

// A preview cut of 4 units after "ab": what stands across the cut is left out
// whole, so no preview ends on a part of a character the author typed.
describe('textStart', () => {
  it.each([
    ['plain letters', 'abcdefg', 'abcd'],
    ['a short text', 'abc', 'abc'],
    ['an emoji across the cut', 'abc😀d', 'abc'],
    ['an emoji just inside', 'ab😀d', 'ab😀'],
    ['a flag across the cut', 'ab🇬🇧cd', 'ab'],
    ['a letter and its accent across the cut', 'abce\u0301f', 'abc'],
    ['an accented letter just inside', 'abe\u0301f', 'abe\u0301'],
    ['a family joined by zero width joiners', 'ab👩\u200d👧 and', 'ab'],
    ['a keycap', 'abc1\ufe0f\u20e3', 'abc'],
  ])('%s', (_, text, start) => {
    expect(textStart(text, 4)).toBe(start);
  });
});
