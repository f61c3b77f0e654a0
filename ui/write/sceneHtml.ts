// Small pure pieces of the scene text: attribute read-back of the own nodes,
// footnote ids and the word and reading-time figures shown under the editor.
import { pageBreakBlock } from '../export/matter';
import { readCssColour } from '../shell/cssColour';

/** A callout's colours where its own are absent or not colours. */
export const CALLOUT_BORDER = '#2D2A26';
export const CALLOUT_BACKGROUND = 'transparent';

/** A stored radius; absent, not a number, or 0 reads as 4. */
export function readBorderRadius(value: string | null): number {
  if (value === null) return 4;
  const n = Number(value);
  return Number.isFinite(n) && n !== 0 && value.trim() !== '' ? n : 4;
}

// The colours are checked again here, as the style is written from whatever the
// node holds, however it got its attributes.
export function calloutStyle(border: string, background: string, radius: number): string {
  return `border: 1px solid ${readCssColour(border, CALLOUT_BORDER)}; background: ${readCssColour(background, CALLOUT_BACKGROUND)}; border-radius: ${radius}px; padding: 12px;`;
}

/** "fn-", the time in ms, "-", and up to seven base-36 digits of the random number. */
export function newFootnoteId(nowMs: number, random: number): string {
  return `fn-${nowMs}-${random.toString(36).slice(2, 9)}`;
}

/**
 * The characters that part words where the program counts them (Unicode
 * White_Space): U+0085 does, U+FEFF does not, the reverse of a regular
 * expression's \s. With \s the count under the editor and the one stored for the
 * same text would differ.
 */
const WHITE_SPACE_RUN = /[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+/;

/** Words of a plain text: the non-empty pieces between runs of white space. */
export function countTextWords(text: string): number {
  return text.split(WHITE_SPACE_RUN).filter((piece) => piece.length > 0).length;
}

/**
 * The scene HTML without what its page breaks hold: their label is the editor's
 * own display, and counted it made each break two words the author never wrote.
 */
export function withoutPageBreakLabels(html: string): string {
  return html.replace(pageBreakBlock, ' ');
}

/** Words of scene HTML before the editor exists: every tag counts as a blank. */
export function countHtmlWords(html: string): number {
  return countTextWords(withoutPageBreakLabels(html).replace(/<[^>]*>/g, ' '));
}

/** Minutes at 200 words a minute, rounded up, at least 1. */
export function readingMinutes(words: number): number {
  return Math.max(1, Math.ceil(words / 200));
}

/** Words since the scene was opened: the first count above 0 is the baseline. */
export function nextOpeningCount(openingCount: number | null, words: number): number | null {
  return openingCount === null && words > 0 ? words : openingCount;
}

export function sessionWords(openingCount: number | null, words: number): number {
  return openingCount === null ? 0 : Math.max(0, words - openingCount);
}
