// The print preview's text pages as the window draws them: every spread shown in
// turn from within the page, each text page's words read with how low its text
// reaches against the box it is drawn in.
import type { OpenWindow } from './windowHarness';

export interface TextPage {
  /** The words of the page's text, in order. */
  words: string[];
  /**
   * How far the page's text reaches below the box it is drawn in, in the page's
   * pixels: above 0, its last line is cut off.
   */
  overflow: number;
}

/** Waits for the whole book to be laid out, then reads every text page of it. */
export function readTextPages(w: OpenWindow): Promise<TextPage[]> {
  return w.run<TextPage[]>(`
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const until = async (what, check) => {
      const end = Date.now() + 120000;
      while (!check()) {
        if (Date.now() > end) throw new Error('gave up waiting: ' + what);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
    await until('the pages', () =>
      document.querySelector('[data-testid="print-page"]') &&
      !document.querySelector('.spread-viewer__calculating, .spread-viewer__counting'));
    const field = document.querySelector('input[aria-label="Page number"]');
    const total = Number(/of (\\d+)/.exec(field.parentElement.textContent)[1]);
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const below = (body) => {
      const box = body.getBoundingClientRect();
      const scale = box.height / body.clientHeight;
      const range = document.createRange();
      range.selectNodeContents(body);
      const bottoms = Array.from(range.getClientRects(), (r) => r.bottom);
      return bottoms.length ? (Math.max(...bottoms) - box.bottom) / scale : -body.clientHeight;
    };
    const pages = [];
    for (let start = 1; start <= total; start = start === 1 ? 2 : start + 2) {
      setValue.call(field, String(start));
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      await until('page ' + start, () => new RegExp('^' + start + '(–|$)').test(field.value));
      await frame();
      for (const shown of document.querySelectorAll('[data-testid="print-page"]')) {
        const content = Array.from(shown.querySelectorAll('.finalize-content'));
        if (content.length === 0) continue;
        pages.push({
          words: content.map((c) => c.innerText).join('\\n').split(/\\s+/).filter(Boolean),
          overflow: below(shown.querySelector('.print-page__body')),
        });
      }
    }
    return pages;`);
}

/** The words a book's scenes hold, in order, as its pages should show them. */
export function htmlWords(html: string): string[] {
  return html
    .replace(/<\/p>/g, ' ')
    .replace(/<[^>]*>/g, '')
    .split(/\s+/)
    .filter(Boolean);
}
