import { describe, expect, test } from 'vitest';
import { isRichTextEmpty, parseRichTextContent, serializeRichTextContent } from './richText';

describe('text-box content', () => {
  test.each([
    [null, '', null, 'center'],
    ['', '', null, 'center'],
    ['one\n\nthree', '<p>one</p><p><br></p><p>three</p>', null, 'center'],
    ['a < b & "c"', '<p>a &lt; b &amp; "c"</p>', null, 'center'],
    ['{"x":1}', '<p>{"x":1}</p>', null, 'center'],
    ['[1]', '<p>[1]</p>', null, 'center'],
    ['{"html":"<p>x</p>","fontSize":"12","vAlign":""}', '<p>x</p>', null, 'center'],
    ['{"html":null,"fontSize":14,"vAlign":"weird"}', '', 14, 'weird'],
    ['{"html":"<p>y</p>","fontSize":null,"vAlign":"bottom"}', '<p>y</p>', null, 'bottom'],
  ])('decodes %j', (stored, html, fontSize, vAlign) => {
    expect(parseRichTextContent(stored)).toEqual({ html, fontSize, vAlign });
  });

  test('encodes in key order without white space', () => {
    expect(serializeRichTextContent('<p></p>', null, 'top')).toBe(
      '{"html":"<p></p>","fontSize":null,"vAlign":"top"}',
    );
  });

  test.each([
    [null, true],
    ['<p></p><p><br></p>', true],
    ['<p>  </p>', true],
    ['<p>a</p>', false],
  ])('emptiness of %j', (html, empty) => {
    expect(isRichTextEmpty(html)).toBe(empty);
  });
});
