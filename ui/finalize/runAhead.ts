// The trials of a run of plain paragraphs answered from one layout of the whole run.
// A box that ends with a paragraph is at least as tall as that paragraph reaches, so
// one whose bottom edge lies below the limit overflows in any box it ends; and a
// paragraph moves nothing above it, so a run that fits up to a paragraph fits up to
// each one before it. When nothing above floats, the box ending with a paragraph is
// exactly as tall as the paragraph reaches: a run that ends clearly above the limit
// needs no measure of its own, one that ends close to it one real measure.
import { paddingAddsExactly } from './justify';
import { linesCut } from './lineCut';
import { lastFitting, wordBottoms, wordEnds } from './wordSearch';

const LAYOUT_UNIT = 1 / 64;
// How far a height read from the layout must be from the limit to be trusted alone.
const CLEAR = 1;

const isSpacer = (el: Element) => /^<div style="height:[\d.]+px"><\/div>$/.test(el.outerHTML);

/** A paragraph with nothing that floats, moves or sets its own box. */
export const isPlainParagraph = (html: string) =>
  html.startsWith('<p>') && paddingAddsExactly(html);

/**
 * True when a height is clear of the limit: a box that tall fits whatever its
 * pixels are rounded to.
 */
export const clearlyBelow = (height: number, limit: number) => height <= limit - CLEAR;

export interface RunAhead {
  /** Pixels per character of HTML down to the paragraph that overflows; null without one. */
  pixelsPerCharacter: number | null;
  /** The run's elements, the first ending the first trial, and where its page begins. */
  elements: Element[];
  top: number;
  /** The words of the first element above the page. */
  skipped: number;
  /** The trial's answer from the run's layout, or undefined when the run cannot tell. */
  overflows(html: string): boolean | undefined;
  /**
   * The word heights of the paragraph that overflows, read before the box changed:
   * those the search for a guess reads, undefined for any other count.
   */
  wordHeights(html: string, count: number): ((k: number) => number | undefined) | undefined;
  /**
   * The word count the paragraph that overflows is cut at, with its height, when its
   * lines leave no doubt: that count fits clearly and one more clearly overflows.
   */
  sureCut(html: string, count: number): SureCut | undefined;
}

/** A cut of the paragraph that overflows, the `element`-th of the run, read for certain. */
export type SureCut = { count: number; height: number; element: number };

export interface RunLimits {
  /** The height above which a trial overflows, the one a word-cut guess is made for. */
  limit: number;
  /** One line's height in the box. */
  pitch: number;
  /** Measures a trial for real. */
  fitsNow(html: string): boolean;
  /** Told the height of a trial the layout answers alone, so it is not measured again. */
  known(html: string, height: number): void;
}

/** Where a run lies in the box's layout, and what lies above it on its page. */
export interface RunPlace {
  /** The elements of the trials' last blocks, in order. */
  elements: Element[];
  /** The elements above them on the page. */
  before: Element[];
  /** Where the page begins in the layout. */
  top: number;
  /**
   * The words of the first element that lie above the page: it ends a page before
   * and goes on at `top`, which is where a line of it begins.
   */
  skipped?: number;
}

/** Reads the run the box holds: its trials are `first` and `first` with each of the following blocks added. */
export function readRun(
  { elements, before, top, skipped = 0 }: RunPlace,
  first: string,
  following: string[],
  { limit, pitch, fitsNow, known }: RunLimits,
): RunAhead | null {
  if (elements.length !== following.length + 1) return null;
  const bottoms = elements.map((el) => el.getBoundingClientRect().bottom - top);
  // Only clearly below: a bottom within a layout unit of the limit is measured for real.
  const found = bottoms.findIndex((bottom) => bottom > limit + LAYOUT_UNIT);
  // No trial after the first that overflows is made: the page ends there. Each key
  // is a page's text, hashed whole, and a run may lay out several pages.
  const trials = [first];
  for (const block of following.slice(0, found < 0 ? following.length : found))
    trials.push(trials[trials.length - 1] + block);
  const index = new Map(trials.map((html, i) => [html, i]));
  const overflowsFrom = found < 0 ? trials.length : found;
  const nothingFloats = before.every((el) => isSpacer(el) || isPlainParagraph(el.outerHTML));
  // Read here, while the paragraph that overflows is laid out.
  const words =
    found >= 0 && nothingFloats ? wordEnds(elements[found]).slice(found === 0 ? skipped : 0) : [];
  const sure = words.length > 1 ? readSureCut(elements[found], words, top, limit, pitch) : null;
  const heights = new Map<number, number>();
  if (words.length > 1 && !sure) {
    // The guess's heights: those of a box ending with the paragraph.
    const bottom = wordBottoms(words, top);
    const tail = bottoms[found] - bottom(words.length);
    const height = (k: number) => {
      if (!heights.has(k)) heights.set(k, bottom(k) + tail);
      return heights.get(k)!;
    };
    lastFitting(words.length, (k) => height(k) <= limit);
  }
  let confirmed = overflowsFrom === 0;
  if (!confirmed && nothingFloats && clearlyBelow(bottoms[overflowsFrom - 1], limit)) {
    known(trials[overflowsFrom - 1], bottoms[overflowsFrom - 1]);
    confirmed = true;
  }
  let broken = false;
  return {
    pixelsPerCharacter: found < 0 ? null : bottoms[found] / trials[found].length,
    elements,
    top,
    skipped,
    overflows(html) {
      const i = index.get(html);
      if (i === undefined || broken) return undefined;
      if (i >= overflowsFrom) return true;
      if (!confirmed) {
        confirmed = fitsNow(trials[overflowsFrom - 1]);
        broken = !confirmed;
        if (broken) return undefined;
      }
      return false;
    },
    wordHeights(html, count) {
      if (heights.size === 0 || words.length !== count || html !== trials[found]) return undefined;
      return (k) => heights.get(k);
    },
    sureCut(html, count) {
      if (!sure || words.length !== count || html !== trials[found]) return undefined;
      return { ...sure, element: found };
    },
  };
}

/** The cut of a paragraph whose lines leave no doubt where the limit falls among them. */
function readSureCut(
  el: Element,
  words: ReturnType<typeof wordEnds>,
  top: number,
  limit: number,
  pitch: number,
): { count: number; height: number } | null {
  const lines = linesCut(el, words, top, pitch);
  if (!lines) return null;
  const count = lastFitting(words.length, (k) => (lines.height(k) ?? Infinity) <= limit);
  if (count === words.length) return null;
  // Not one word may fit: the paragraph then goes on whole.
  const height = count === 0 ? 0 : lines.height(count);
  const more = lines.height(count + 1);
  if (height === null || more === null || !clearlyBelow(height, limit) || more <= limit + CLEAR)
    return null;
  const breaks = (count === 0 || lines.breaksAfter(count)) && lines.breaksAfter(count + 1);
  return breaks ? { count, height } : null;
}
