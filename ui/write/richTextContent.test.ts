import { describe, expect, it } from 'vitest';
import { parseRichTextContent } from './richTextContent';

describe('parseRichTextContent', () => {
  it.each([
    [null, { html: '', fontSize: null, vAlign: 'center' }],
    ['', { html: '', fontSize: null, vAlign: 'center' }],
    [
      '{"html":"<p>Hi</p>","fontSize":14,"vAlign":"top"}',
      { html: '<p>Hi</p>', fontSize: 14, vAlign: 'top' },
    ],
    ['{"html":null,"fontSize":"14","vAlign":""}', { html: '', fontSize: null, vAlign: 'center' }],
    [
      '{"html":"<p>x</p>","vAlign":"sideways"}',
      { html: '<p>x</p>', fontSize: null, vAlign: 'sideways' },
    ],
    [
      'a < b & c\n\nend',
      { html: '<p>a &lt; b &amp; c</p><p><br></p><p>end</p>', fontSize: null, vAlign: 'center' },
    ],
    ['[1,2]', { html: '<p>[1,2]</p>', fontSize: null, vAlign: 'center' }],
    ['{"text":"no html"}', { html: '<p>{"text":"no html"}</p>', fontSize: null, vAlign: 'center' }],
  ])('%j decodes', (stored, expected) => {
    expect(parseRichTextContent(stored)).toEqual(expected);
  });
});
