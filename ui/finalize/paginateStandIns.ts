// Stand-ins the paginator's tests share: a measurer whose heights follow from the
// text's length, a book of given scenes, and a layout run over them.
import { defaultLayout, type LayoutSettings } from '../export/layout';
import type { ExportData } from '../shell/records';
import { layoutPages } from './layoutPages';
import type { Measurer } from './measurer';
import { pageMetrics } from './pageMetrics';

// A stand-in for rendered text: every top-level element takes one 22 px line per
// 50 characters of text, or the height its style gives it.
export function fakeMeasurer(layout: LayoutSettings): Measurer {
  const { contentHeight, tolerance } = pageMetrics(layout);
  const height = (html: string) => {
    const t = document.createElement('template');
    t.innerHTML = html;
    let h = 0;
    for (const el of Array.from(t.content.children)) {
      const fixed = /height:(\d+)px/.exec(el.getAttribute('style') ?? '');
      const padding = /padding-bottom:(\d+)px/.exec(el.getAttribute('style') ?? '');
      const len = (el.textContent ?? '').length;
      h += fixed ? Number(fixed[1]) : Math.ceil(len / 50) * 22;
      if (padding) h += Number(padding[1]);
    }
    return h;
  };
  return { height, overflows: (html) => height(html) > contentHeight - tolerance, dispose() {} };
}

export function book(chapters: { title: string; scenes: (string | null)[] }[]): ExportData {
  return {
    book: { id: 'b', title: 'Book', description: null },
    chapters: chapters.map((c, i) => ({
      id: `c${i + 1}`,
      title: c.title,
      sequence: i,
      image_url: null,
      scenes: c.scenes.map((content, s) => ({
        id: `s${i}-${s}`,
        title: '',
        content,
        sequence: s,
        word_count: 0,
      })),
    })),
  };
}

export const words = (n: number, word = 'word') => Array.from({ length: n }, () => word).join(' ');
export const run = (data: ExportData, layout = defaultLayout()) =>
  layoutPages(data, layout, fakeMeasurer(layout), 'Book');
export const summary = (pages: { type: string; pageNumber: number }[]) =>
  pages.map((p) => `${p.pageNumber}:${p.type}`);
