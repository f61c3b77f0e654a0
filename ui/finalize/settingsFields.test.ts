import { describe, expect, test } from 'vitest';
import { moveMatterItem } from './MatterOrderList';
import { matterPreview } from './MatterTextCard';
import { countPlainWords, wordCountLabel } from './matterDialogs';
import { nextOutputFlag } from './OutputFlagToggle';
import { parseLayoutNumber, withOverrideFlag } from './settingsFields';

describe('settings panel arithmetic', () => {
  test.each([
    ['0', 0.75, false, 0.75],
    ['', 0.75, false, 0.75],
    ['abc', 6, false, 6],
    ['20', 6, false, 20],
    ['1.25', 0.75, false, 1.25],
    ['12.7', 11, true, 12],
    // A number field holds exponent forms as the number they write.
    ['1e1', 11, true, 10],
    ['1.4e1', 11, true, 14],
    ['', 11, true, 11],
    ['0.5', 11, true, 11],
    ['-0', 11, true, 11],
  ])('%j with fallback %s reads as %s', (input, fallback, whole, value) => {
    expect(parseLayoutNumber(input, fallback, whole)).toBe(value);
  });

  test('cycling an output flag three times returns to all', () => {
    let flag = 'all';
    const seen = [];
    for (let i = 0; i < 3; i++) seen.push((flag = nextOutputFlag(flag)));
    expect(seen).toEqual(['print-only', 'ebook-only', 'all']);
    expect(nextOutputFlag(undefined)).toBe('print-only');
  });

  test('an override turned on and off again keeps the entry with the flag false', () => {
    const on = withOverrideFlag({}, 'c1', 'hidePageNumbers', true);
    expect(withOverrideFlag(on, 'c1', 'hidePageNumbers', false)).toEqual({
      c1: { hidePageNumbers: false },
    });
  });

  test("a changed override flag keeps the chapter's other flags and the other chapters", () => {
    const overrides = {
      c1: { hidePageNumbers: true, excludeFromTOC: true },
      c2: { hideChapterHeading: true },
    };
    const before = structuredClone(overrides);
    expect(withOverrideFlag(overrides, 'c1', 'hideRunningHeaders', true)).toEqual({
      c1: { hidePageNumbers: true, excludeFromTOC: true, hideRunningHeaders: true },
      c2: { hideChapterHeading: true },
    });
    expect(withOverrideFlag(overrides, 'c1', 'hidePageNumbers', false)).toEqual({
      c1: { hidePageNumbers: false, excludeFromTOC: true },
      c2: { hideChapterHeading: true },
    });
    // The panel's document is the host's state: a change is a copy.
    expect(overrides).toEqual(before);
  });

  test('moving matter pages', () => {
    expect(moveMatterItem(['a', 'b', 'c'], 0, 2)).toEqual(['b', 'c', 'a']);
    expect(moveMatterItem(['a', 'b', 'c'], 2, 0)).toEqual(['c', 'a', 'b']);
    expect(moveMatterItem(['a', 'b'], 1, 1)).toEqual(['a', 'b']);
  });

  // The matter editor stores HTML: the card shows the words the author wrote, not
  // the markup around them.
  test.each([
    ['<p>For Anna, who always believed</p>', 'For Anna, who always believed'],
    ['<p>One</p><p>Two &amp; three&nbsp;</p>', 'One Two & three'],
    [
      '<h2 style="text-align: center">Thanks</h2><ul><li>Mum</li><li>Dad</li></ul>',
      'Thanks Mum Dad',
    ],
    [
      `<p><strong>${'x'.repeat(30)}</strong></p><p>${'y'.repeat(40)}</p>`,
      `${'x'.repeat(30)} ${'y'.repeat(29)}…`,
    ],
    ['Plain text\n\nfrom an older book', 'Plain text from an older book'],
  ])('the card of %j reads %j', (text, shown) => {
    expect(matterPreview(text)).toBe(shown);
  });

  test('cards and counts', () => {
    expect(matterPreview('x'.repeat(61))).toBe(`${'x'.repeat(60)}…`);
    expect(matterPreview('short')).toBe('short');
    expect(matterPreview(`${'x'.repeat(59)}𝔄 and more`)).toBe(`${'x'.repeat(59)}…`);
    expect([0, 1, 2].map(wordCountLabel)).toEqual(['0 words', '1 word', '2 words']);
    expect(countPlainWords('  one\n two  ')).toBe(2);
    expect(countPlainWords('   ')).toBe(0);
  });
});
