// The printed page's text block in CSS pixels, and the text style that the measuring
// box and the preview's pages share, so what is measured is what is shown.
import type { LayoutSettings } from '../export/layout';

/** Lengths in inches to CSS pixels at 96 to the inch. */
export function inchesToPx(inches: number): number {
  return Math.round(inches * 96);
}

export interface PageMetrics {
  contentWidth: number;
  contentHeight: number;
  tolerance: number;
  separatorHeight: number;
  lineHeight: number;
}

// Pixels a page's text may fall short of the content height and still count as full.
export const TOLERANCE = 2;

export function pageMetrics(layout: LayoutSettings): PageMetrics {
  return {
    contentWidth:
      inchesToPx(layout.pageWidth) -
      inchesToPx(layout.marginInner + layout.bindingGutter) -
      inchesToPx(layout.marginOuter),
    contentHeight:
      inchesToPx(layout.pageHeight) -
      inchesToPx(layout.marginTop) -
      inchesToPx(layout.marginBottom),
    tolerance: TOLERANCE,
    separatorHeight:
      layout.sectionSeparator !== 'none'
        ? inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing)
        : 0,
    lineHeight: Math.round((layout.fontSize * layout.lineHeight * 96) / 72),
  };
}

export interface TypographyOptions {
  showDropCap?: boolean;
  dropCapLines?: number;
  firstLineSmallCaps?: boolean;
  lineHeight?: number;
}

/** The text style shared by the measuring box and the preview's pages. */
export function contentTypographyCss(scope: string, size: number, o: TypographyOptions): string {
  const g = Math.round(size * 0.5);
  const rules = [
    `${scope} p { margin: 0 0 ${g}px 0 !important; }`,
    `${scope} p + p { text-indent: 1.5em !important; }`,
    `${scope} > :last-child { margin-bottom: 0 !important; }`,
    `${scope} h1 { font-size: ${Math.round(size * 2)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} h2 { font-size: ${Math.round(size * 1.5)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} h3 { font-size: ${Math.round(size * 1.25)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} ul, ${scope} ol { margin: 0 0 ${g}px 0 !important; }`,
    `${scope} li { margin: 0 0 ${Math.round(g * 0.25)}px 0 !important; }`,
    `${scope} blockquote { margin: ${g}px 0 !important; }`,
    `${scope} pre { margin: 0 0 ${g}px 0 !important; }`,
  ];
  if (o.showDropCap) {
    const cap = Math.round(size * (o.lineHeight ?? 1.5) * (o.dropCapLines ?? 3));
    rules.push(
      `${scope} p.chapter-first-para::first-letter { float: left; font-size: ${cap}pt; line-height: 1; padding-right: 0.1em; font-weight: bold; }`,
    );
  }
  if (o.firstLineSmallCaps) {
    rules.push(
      `${scope} p.chapter-first-para::first-line { font-variant: small-caps; letter-spacing: 0.05em; }`,
    );
  }
  return rules.join('\n');
}
