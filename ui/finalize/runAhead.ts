// The trials of a run of plain paragraphs answered from one layout of the whole run.
// A box that ends with a paragraph is at least as tall as that paragraph reaches, so
// one whose bottom edge lies below the limit overflows in any box it ends; and a
// paragraph moves nothing above it, so a run that fits up to a paragraph fits up to
// each one before it, and one real measure of the longest run that should fit
// confirms them all.
import { paddingAddsExactly } from './justify';
import { lastFitting, wordBottoms, wordEnds } from './wordSearch';

const LAYOUT_UNIT = 1 / 64;

const isSpacer = (el: Element) => /^<div style="height:[\d.]+px"><\/div>$/.test(el.outerHTML);

/** A paragraph with nothing that floats, moves or sets its own box. */
export const isPlainParagraph = (html: string) =>
  html.startsWith('<p>') && paddingAddsExactly(html);

export interface RunAhead {
  /** Pixels per character of HTML down to the paragraph that overflows; null without one. */
  pixelsPerCharacter: number | null;
  /** The trial's answer from the run's layout, or undefined when the run cannot tell. */
  overflows(html: string): boolean | undefined;
  /**
   * The word heights of the paragraph that overflows, read before the box changed:
   * those the search for a guess reads, undefined for any other count.
   */
  wordHeights(html: string, count: number): ((k: number) => number | undefined) | undefined;
}

/**
 * Reads the run the box holds: its trials are `first` and `first` with each of the
 * following blocks added, whose elements end the box. `fitsNow` measures a trial for
 * real; `limit` is the height above which a trial overflows, the one a word-cut
 * guess is also made for.
 */
export function readRun(
  box: HTMLElement,
  first: string,
  following: string[],
  limit: number,
  fitsNow: (html: string) => boolean,
): RunAhead | null {
  const elements = Array.from(box.children).slice(-(following.length + 1));
  if (elements.length !== following.length + 1) return null;
  const trials = [first];
  for (const block of following) trials.push(trials[trials.length - 1] + block);
  const index = new Map(trials.map((html, i) => [html, i]));
  const top = box.getBoundingClientRect().top;
  const bottoms = elements.map((el) => el.getBoundingClientRect().bottom - top);
  // Only clearly below: a bottom within a layout unit of the limit is measured for real.
  const found = bottoms.findIndex((bottom) => bottom > limit + LAYOUT_UNIT);
  const overflowsFrom = found < 0 ? trials.length : found;
  // The guess's heights are read here, while the paragraph that overflows is laid
  // out; they are those of a box ending with it when nothing above it floats.
  const heights = new Map<number, number>();
  let guessWords = 0;
  const before = Array.from(box.children).slice(0, box.children.length - elements.length);
  if (found >= 0 && before.every((el) => isSpacer(el) || isPlainParagraph(el.outerHTML))) {
    const words = wordEnds(elements[found]);
    const bottom = wordBottoms(words, top);
    if (words.length > 1) {
      guessWords = words.length;
      const tail = bottoms[found] - bottom(words.length);
      const height = (k: number) => {
        if (!heights.has(k)) heights.set(k, bottom(k) + tail);
        return heights.get(k)!;
      };
      lastFitting(words.length, (k) => height(k) <= limit);
    }
  }
  let confirmed = overflowsFrom === 0;
  let broken = false;
  return {
    pixelsPerCharacter: found < 0 ? null : bottoms[found] / trials[found].length,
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
      if (guessWords === 0 || guessWords !== count || html !== trials[found]) return undefined;
      return (k) => heights.get(k);
    },
  };
}
