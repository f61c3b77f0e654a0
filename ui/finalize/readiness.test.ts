import { describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import type { PrintPage } from './paginate';
import { checkPrintReadiness } from './readiness';

const blank = (n: number): PrintPage[] =>
  Array.from({ length: n }, (_, i) => ({
    type: 'blank',
    chapterId: '',
    chapterTitle: '',
    pageNumber: i + 1,
  }));
const labelled = (items: ReturnType<typeof checkPrintReadiness>) =>
  Object.fromEntries(items.map((i) => [i.label, `${i.status}|${i.detail}`]));

describe('print readiness', () => {
  test.each([
    [150, 'Inner margins', 'pass|0.375″ meets KDP minimum of 0.375″'],
    [151, 'Inner margins too small', 'warn|0.375″ is below KDP minimum of 0.75″ for 151 pages'],
    [401, 'Inner margins too small', 'warn|0.375″ is below KDP minimum of 0.875″ for 401 pages'],
  ])('%i pages with 0.375″ inside', (n, label, result) => {
    const layout = { ...defaultLayout(), marginInner: 0.25, bindingGutter: 0.125 };
    expect(labelled(checkPrintReadiness(layout, blank(n), []))[label]).toBe(result);
  });

  test('odd page count, spine width by paper, font size', () => {
    const odd = labelled(checkPrintReadiness({ ...defaultLayout(), fontSize: 8 }, blank(301), []));
    expect(odd['Odd page count']).toBe('warn|301 pages — print books need an even number');
    expect(odd['Font size may be too small']).toBe('warn|8pt (recommended ≥ 9pt)');
    for (const paperColor of ['cream', 'sepia']) {
      const items = labelled(
        checkPrintReadiness({ ...defaultLayout(), paperColor }, blank(200), []),
      );
      expect(items['Spine width']).toBe('info|0.500″ (200 pg × cream)');
      expect(items['Even page count']).toBe('pass|200 pages');
    }
    expect(labelled(checkPrintReadiness(defaultLayout(), blank(200), []))['Spine width']).toBe(
      'info|0.450″ (200 pg × white)',
    );
  });

  test('a chapter with only a title page is empty; words of inline headings count', () => {
    const pages: PrintPage[] = [
      { type: 'chapter-title', chapterId: 'a', chapterTitle: 'A', pageNumber: 1 },
      {
        type: 'content',
        chapterId: 'b',
        chapterTitle: 'B',
        pageNumber: 2,
        htmlContent: '<div>Chapter</div><div>Big Title</div><p>one two<br>three</p>',
      },
    ];
    const items = labelled(
      checkPrintReadiness(
        defaultLayout(),
        pages,
        [
          { id: 'a', title: 'A' },
          { id: 'b', title: 'B' },
        ],
        'en-US',
      ),
    );
    expect(items['Empty chapters']).toBe('warn|A');
    expect(items['Word count']).toBe('info|6');
  });
});
