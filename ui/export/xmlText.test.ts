import { expect, test } from 'vitest';
import { dropXmlInvalidCharacters } from './xmlText';

test('characters XML does not allow are dropped; the rest is kept', () => {
  const cases: [string, string][] = [
    ['a\u0000b\u0001c\u0008d', 'abcd'],
    ['tab\tLF\nCR\r', 'tab\tLF\nCR\r'],
    ['\u000b\u000c\u000e\u001f', ''],
    ['x\ufffey\uffffz', 'xyz'],
    ['lone \ud800 high, lone \udc00 low', 'lone  high, lone  low'],
    ['pair \ud83d\ude00 kept', 'pair \ud83d\ude00 kept'],
    ['high at end \ud83d', 'high at end '],
    ['\ude00\ud83d', ''],
    ['Ünïcödé — 日本語 \u007f\u0085', 'Ünïcödé — 日本語 \u007f\u0085'],
  ];
  for (const [input, output] of cases) expect(dropXmlInvalidCharacters(input)).toBe(output);
});
