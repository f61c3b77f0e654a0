import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { contentPageHtml, matterMarkdownToHtml } from './previewHtml';
import { sanitizeHtml } from './sanitizeHtml';

describe('matter texts', () => {
  test.each([
    ['', ''],
    ['<p>Kept <b>bold</b></p>', '<p>Kept <b>bold</b></p>'],
    [
      '# Title\n\nSome **bold** and *it*',
      '<h1>Title</h1><p>Some <strong>bold</strong> and <em>it</em></p>',
    ],
    ['a\nb', '<p>a<br>b</p>'],
    ['x < y & z', '<p>x &lt; y &amp; z</p>'],
    ['[site](https://a.example)', '<p><a href="https://a.example">site</a></p>'],
  ])('%j reads as %j', (text, html) => {
    expect(matterMarkdownToHtml(text)).toBe(html);
  });

  test('scripts and event handlers never pass', () => {
    const out = sanitizeHtml(
      '<p onclick="x()">a<script>alert(1)</script><img src="x" onerror="y()"></p>',
    );
    expect(out).toBe('<p>a<img src="x"></p>');
    expect(matterMarkdownToHtml('<p>ok</p><script>bad()</script>')).toBe('<p>ok</p>');
  });
});

describe('content pages', () => {
  const page =
    '<p>a</p><div class="scene-separator" style="height:67px;display:flex;"></div><p>b</p>';

  test('the separator block carries the artwork of the layout', () => {
    expect(contentPageHtml(page, defaultLayout())).toContain('data:image/svg+xml;base64,');
  });

  test('a custom separator without an image shows the asterism glyph', () => {
    const html = contentPageHtml(page, { ...defaultLayout(), sectionSeparator: 'custom-image' });
    expect(html).toContain('⁂');
  });
});
