import { describe, expect, it } from 'vitest';
import { sceneParagraphs } from './sceneParagraphs';

// The same texts as the native split's cases: both sides must find the same pieces.
const cases: [string, string | null, string[]][] = [
  [
    'plain text at blank lines, blank pieces dropped',
    'A\n\n  \u3000\t \n\nB\n\n\nC',
    ['A', 'B', '\nC'],
  ],
  ['a single line feed is no boundary', 'One.\nStill one.', ['One.\nStill one.']],
  ['no text', null, []],
  ['editor paragraphs', '<p>A</p><p>B</p><p>C</p>', ['<p>A</p>', '<p>B</p>', '<p>C</p>']],
  ['elements on their own lines', '<p>a</p>\n<p>b</p>', ['<p>a</p>', '\n<p>b</p>']],
  [
    'only top-level blocks',
    '<h2>T</h2>\n<blockquote><p>q</p><p>r</p></blockquote><ul><li>x</li><li>y</li></ul>',
    ['<h2>T</h2>', '\n<blockquote><p>q</p><p>r</p></blockquote>', '<ul><li>x</li><li>y</li></ul>'],
  ],
  [
    'blank lines and elements mixed',
    'Intro\n\n<p>A</p><p>B</p>',
    ['Intro', '<p>A</p>', '<p>B</p>'],
  ],
  [
    'a rule, a quoted bracket and a comment',
    '<p>A</p><hr><p title="x>y">B</p><!-- c --><p>C</p>',
    ['<p>A</p>', '<hr>', '<p title="x>y">B</p>', '<!-- c --><p>C</p>'],
  ],
  ['a blank line inside an element', '<p>a\n\nb</p>', ['<p>a\n\nb</p>']],
  ['text between two blocks', '<p>a</p>text<p>b</p>', ['<p>a</p>text<p>b</p>']],
  // A piece the native side drops must be dropped here too, or every later index
  // names the wrong boundary there.
  ['a piece of a next-line character only', 'A\n\n\u0085\n\nB', ['A', 'B']],
  [
    'a stray closing tag leaves the later blocks apart',
    '</div><p>a</p><p>b</p>',
    ['</div>', '<p>a</p>', '<p>b</p>'],
  ],
  [
    'an unclosed element runs to the end',
    '<p>a</p><div><p>b</p><p>c</p>',
    ['<p>a</p>', '<div><p>b</p><p>c</p>'],
  ],
];

describe('sceneParagraphs', () => {
  it.each(cases)('%s', (_name, content, pieces) => {
    expect(sceneParagraphs(content)).toEqual(pieces);
  });
});
