// Justifying a nearly full page: the pixels it falls short by are shared among the
// gaps between its blocks as bottom padding, and some blocks are known to grow by
// exactly their padding, so the padded page need not be laid out to be sure.
import type { Measurer } from './measurer';
import type { PageMetrics } from './pageMetrics';

/** Shares the leftover pixels of a nearly full page among the gaps between its blocks. */
export function justifyGaps(
  blocks: number,
  contentHeight: number,
  tolerance: number,
  rendered: number,
): number[] {
  if (blocks < 2) return [];
  const free = contentHeight - rendered;
  const usable = contentHeight - tolerance - rendered;
  if (!(usable > 1 && free < 0.15 * contentHeight)) return [];
  const pixels = Math.floor(usable);
  const gaps = blocks - 1;
  const each = Math.floor(pixels / gaps);
  const extra = pixels - each * gaps;
  return Array.from({ length: gaps }, (_, i) => each + (i < extra ? 1 : 0));
}

/** Adds a bottom padding to a block's own element, merged into its style when it has one. */
export function padBlock(html: string, px: number): string {
  if (px <= 0) return html;
  const open = /^<([a-zA-Z][\w-]*)([^>]*)>/.exec(html);
  if (!open) return html;
  const [whole, tag, attrs] = open;
  const styled = /\sstyle="([^"]*)"/.exec(attrs);
  const newAttrs = styled
    ? attrs.replace(styled[0], ` style="${styled[1].replace(/;?\s*$/, '')};padding-bottom:${px}px"`)
    : `${attrs} style="padding-bottom:${px}px"`;
  return `<${tag}${newAttrs}>${html.slice(whole.length)}`;
}

const INLINE_TAGS = new Set([
  'a',
  'b',
  'br',
  'code',
  'em',
  'i',
  'mark',
  'small',
  's',
  'span',
  'strong',
  'sub',
  'sup',
  'u',
]);

/**
 * True when a bottom padding on the block lengthens the page by exactly that many
 * pixels: a paragraph of plain inline text, whose margins nothing inside it can
 * collapse with and whose lines no float reaches. Its padded page need not be laid
 * out again to know whether it still fits.
 */
export function paddingAddsExactly(html: string): boolean {
  const open = /^<p(?:\s+style="([^"]*)")?>/.exec(html);
  if (!open || /display|float|position|padding|margin/i.test(open[1] ?? '')) return false;
  for (const tag of html.slice(open[0].length).matchAll(/<([a-zA-Z][\w-]*)([^>]*)>/g)) {
    if (!INLINE_TAGS.has(tag[1].toLowerCase()) || /\s(?:style|class)\s*=/i.test(tag[2]))
      return false;
  }
  return true;
}

/**
 * A page's HTML as `assemble` puts its blocks together, each padded by its share of
 * the gaps: justified when the page is nearly full and still fits padded, as it is
 * otherwise. The page is measured as `measuredAs` puts it together: the same page
 * with stand-ins of the same size, as the page's text was measured while it filled.
 */
export function justifiedPage(
  measurer: Measurer,
  metrics: PageMetrics,
  blocks: string[],
  assemble: (shares: number[]) => string,
  measuredAs: (shares: number[]) => string = assemble,
): string {
  const html = assemble([]);
  if (blocks.length < 2) return html;
  const h = metrics.contentHeight;
  const shares = justifyGaps(blocks.length, h, metrics.tolerance, measurer.height(measuredAs([])));
  if (!shares.length) return html;
  const padded = assemble(shares);
  const exact = measurer.exactHeight?.() ?? null;
  const fits =
    exact !== null && blocks.slice(0, shares.length).every(paddingAddsExactly)
      ? exact + shares.reduce((sum, px) => sum + px, 0) <= h - metrics.tolerance
      : !measurer.overflows(measuredAs(shares));
  return fits ? padded : html;
}
