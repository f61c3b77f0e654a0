// Print readiness: a few rules of print-on-demand services checked against the
// layout and its pages. The checks only report.
import type { LayoutSettings } from '../export/layout';
import type { PrintPage } from './paginate';

export interface ReadinessItem {
  status: 'pass' | 'warn' | 'info';
  label: string;
  detail: string;
}

/** Amazon KDP's smallest inner margin for a book of this many pages. */
export function innerMarginMinimum(pageCount: number): number {
  if (pageCount <= 150) return 0.375;
  if (pageCount <= 400) return 0.75;
  return 0.875;
}

export function spinePerPage(paperColor: unknown): number {
  return paperColor === 'white' ? 0.002252 : 0.0025;
}

export function countPageWords(pages: PrintPage[]): number {
  let total = 0;
  for (const page of pages) {
    if (page.type !== 'content' || !page.htmlContent) continue;
    total += page.htmlContent.replace(/<[^>]*>/g, ' ').match(/\S+/g)?.length ?? 0;
  }
  return total;
}

export function checkPrintReadiness(
  layout: LayoutSettings,
  pages: PrintPage[],
  chapters: { id: string; title: string }[],
  locale?: string,
): ReadinessItem[] {
  const n = pages.length;
  const inner = layout.marginInner + layout.bindingGutter;
  const min = innerMarginMinimum(n);
  const items: ReadinessItem[] = [];
  items.push(
    inner >= min
      ? {
          status: 'pass',
          label: 'Inner margins',
          detail: `${inner.toFixed(3)}″ meets KDP minimum of ${min}″`,
        }
      : {
          status: 'warn',
          label: 'Inner margins too small',
          detail: `${inner.toFixed(3)}″ is below KDP minimum of ${min}″ for ${n} pages`,
        },
  );
  items.push(
    n % 2 === 0
      ? { status: 'pass', label: 'Even page count', detail: `${n} pages` }
      : {
          status: 'warn',
          label: 'Odd page count',
          detail: `${n} pages — print books need an even number`,
        },
  );
  const withText = new Set(pages.filter((p) => p.type === 'content').map((p) => p.chapterId));
  const empty = chapters.filter((c) => !withText.has(c.id));
  items.push(
    empty.length === 0
      ? { status: 'pass', label: 'All chapters have content', detail: '' }
      : { status: 'warn', label: 'Empty chapters', detail: empty.map((c) => c.title).join(', ') },
  );
  items.push(
    layout.fontSize >= 9
      ? { status: 'pass', label: 'Font size readable', detail: `${layout.fontSize}pt` }
      : {
          status: 'warn',
          label: 'Font size may be too small',
          detail: `${layout.fontSize}pt (recommended ≥ 9pt)`,
        },
  );
  items.push({ status: 'info', label: 'Total pages', detail: String(n) });
  items.push({
    status: 'info',
    label: 'Spine width',
    detail: `${(n * spinePerPage(layout.paperColor)).toFixed(3)}″ (${n} pg × ${
      layout.paperColor === 'white' ? 'white' : 'cream'
    })`,
  });
  items.push({
    status: 'info',
    label: 'Word count',
    detail: countPageWords(pages).toLocaleString(locale),
  });
  return items;
}
