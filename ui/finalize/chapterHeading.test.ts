import { expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { inlineChapterHeaderHtml } from './chapterHeading';

test('an inline heading escapes the title and carries the label and rule', () => {
  const html = inlineChapterHeaderHtml(
    'A <b> & C',
    { ...defaultLayout(), showChapterLabel: true },
    null,
  );
  expect(html).toContain('A &lt;b&gt; &amp; C');
  expect(html).toContain('>Chapter</div>');
  expect(html).toContain('margin:16px auto 0');
  const ornament = inlineChapterHeaderHtml(
    'T',
    { ...defaultLayout(), chapterHeaderOrnament: 'line-diamond' },
    null,
  );
  // 0.6 × round((6 - 0.875 - 0.625 - 0.125) × 96) = 252, viewBox 200 by 24.
  expect(ornament).toContain('width="252" height="30"');
  expect(ornament).toContain('data:image/svg+xml;base64,');
});
