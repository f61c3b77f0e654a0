import { describe, expect, test } from 'vitest';
import { summaryMarkup } from './summaryMarkup';

describe('summaryMarkup', () => {
  test.each([
    [
      'plain paragraphs',
      '<p>The pier at dawn.</p><p>A letter.</p>',
      '<p>The pier at dawn.</p><p>A letter.</p>',
    ],
    [
      'bare marks and breaks',
      '<p><strong>Tide</strong> <em>turns</em><br>late</p>',
      '<p><strong>Tide</strong> <em>turns</em><br>late</p>',
    ],
    [
      'escaped tags stay text',
      '<p>&lt;img src=x onerror=alert(1)&gt;</p>',
      '<p>&lt;img src=x onerror=alert(1)&gt;</p>',
    ],
    ['an image is dropped', '<p>Pier<img src="http://example.test/a.png"></p>', '<p>Pier</p>'],
    ['a script is dropped', '<p>Pier</p><script>alert(1)</script>', '<p>Pier</p>'],
    ['a handler attribute is dropped', '<p onclick="alert(1)">Pier</p>', '<p>Pier</p>'],
    [
      'a tag hidden in a bare one is still sanitised',
      '<p><b onmouseover="x()">Pier</b></p>',
      '<p><b>Pier</b></p>',
    ],
  ])('%s', (_, html, expected) => {
    expect(summaryMarkup(html)).toBe(expected);
  });

  test('alignment and colour are kept', () => {
    const html = '<p style="text-align: center"><span style="color: #C17F3E">Pier</span></p>';
    const out = summaryMarkup(html);
    expect(out).toContain('text-align: center');
    expect(out).toContain('color: #C17F3E');
  });
});
