// Cutting a block that does not fit whole at the last word that does: a search over
// word counts, and a guess at its answer read from one layout, which two measures
// confirm in place of the search when it is right.
import type { Measurer } from './measurer';
import { TOLERANCE } from './pageMetrics';
import { breaksBetweenLetters, letterCut } from './letterCut';
import { lastFitting, scratchRange, wordEnds, type WordEnd } from './wordSearch';

export type BlockWords = ReturnType<typeof blockWords>;

/**
 * A block's element, its words and the cut of its first words as HTML. A cut is
 * read more than once (tried, then kept for the page): each is made once.
 */
export function blockWords(blockHtml: string) {
  const template = document.createElement('template');
  template.innerHTML = blockHtml;
  const el = template.content.firstElementChild;
  if (!el) return null;
  const words = wordEnds(el);
  const tag = el.tagName.toLowerCase();
  // Made in the block's own (inert) document: moving the cut between documents
  // would cost more than the measure it feeds.
  const wrap = (fragment: DocumentFragment) => {
    const out = el.ownerDocument.createElement(tag);
    out.appendChild(fragment);
    return out;
  };
  /** The block's content up to a place in its text, as HTML. */
  const cutAt = ({ node, end }: WordEnd) => {
    const range = scratchRange();
    range.setStart(el, 0);
    range.setEnd(node, end);
    return wrap(range.cloneContents()).outerHTML;
  };
  const cuts = new Map<number, string>();
  const cut = (count: number) => {
    let html = cuts.get(count);
    if (html === undefined) {
      html = cutAt(words[count - 1]);
      cuts.set(count, html);
    }
    return html;
  };
  /** The block's content after a place in its text, as HTML; null when no text is left. */
  const restAt = ({ node, end }: WordEnd) => {
    const range = scratchRange();
    range.setStart(node, end);
    range.setEnd(el, el.childNodes.length);
    const restEl = wrap(range.cloneContents());
    return (restEl.textContent ?? '').trim() === '' ? null : restEl.outerHTML;
  };
  const rest = (count: number) => restAt(words[count - 1]);
  return { words, cut, rest, cutAt, restAt };
}

/**
 * A guess at the word count `splitBlockAtWord` will find, read from one layout of
 * the block's whole cut below the prefix: where each word ends on its line. Taken
 * while that layout is still the measurer's (right after the block was tried whole),
 * it costs no layout of its own. Undefined when the measurer cannot read positions.
 */
export function guessWordCut(
  measurer: Measurer,
  blockHtml: string,
  h: number,
  prefix: string,
  block: BlockWords = blockWords(blockHtml),
): number | undefined {
  if (!block || block.words.length <= 1 || !measurer.wordHeights) return undefined;
  const count = block.words.length;
  const heights = measurer.wordHeights(prefix + block.cut(count), count);
  if (!heights) return undefined;
  const limit = h - TOLERANCE;
  return lastFitting(count, (k) => heights(k) <= limit);
}

/** A guess to confirm, or a count the layout left no doubt about, to cut at as it is. */
export type WordGuess = number | { sure: number };

/**
 * The count the measurer reads for certain from the layout it holds of the block's
 * whole cut below the prefix, undefined when it cannot be sure.
 */
export function sureWordCut(
  measurer: Measurer,
  prefix: string,
  block: BlockWords,
): { sure: number } | undefined {
  if (!block || block.words.length <= 1 || !measurer.sureWordCut) return undefined;
  const { words, cut, rest } = block;
  const sure = measurer.sureWordCut(
    prefix + cut(words.length),
    words.length,
    (k) => prefix + cut(k),
    rest,
  );
  return sure === undefined ? undefined : { sure };
}

/**
 * Splits a block at the last word that still fits below the prefix. Answers the
 * part that fits (empty when not even one word does) and the remainder (null when
 * nothing is left). A binary search over the word counts finds the largest count
 * whose cut fits; given a guess, two measures confirm it instead (that count fits,
 * one more does not), which is the search's answer whenever the guess is right;
 * a sure count is taken as it is. The word after the last that fits is cut between
 * its letters instead when it is of text that has no spaces to cut at, or when it
 * is too long for a page: the text goes on over pages rather than past one's end.
 */
export function splitBlockAtWord(
  measurer: Measurer,
  blockHtml: string,
  h: number,
  prefix: string,
  guess?: WordGuess,
  parsed?: BlockWords,
): { first: string; rest: string | null } {
  const block = h < 20 ? null : (parsed ?? blockWords(blockHtml));
  if (!block || block.words.length === 0) return { first: blockHtml, rest: null };
  const { words, cut, rest, cutAt, restAt } = block;
  const fits = (count: number) => !measurer.overflows(prefix + cut(count));
  // A single word that fits is the block as it stands.
  if (words.length === 1 && fits(1)) return { first: blockHtml, rest: null };
  // One more word first, so the box is left holding the cut the page will show.
  const confirmed = (count: number) =>
    (count === words.length || !fits(count + 1)) && (count === 0 || fits(count));
  const best =
    typeof guess === 'object'
      ? guess.sure
      : words.length === 1
        ? 0
        : guess !== undefined && confirmed(guess)
          ? guess
          : lastFitting(words.length, fits);
  // The word that does not fit is cut where its line breaks when its script breaks
  // lines between letters, or when it does not fit a box with nothing else in it.
  const inWord =
    best < words.length && (breaksBetweenLetters(words[best]) || (best === 0 && prefix === ''))
      ? letterCut(measurer, prefix, cut(words.length), words, best, cutAt)
      : null;
  if (inWord) return { first: cutAt(inWord), rest: restAt(inWord) };
  if (best === 0) return { first: '', rest: blockHtml };
  return { first: cut(best), rest: rest(best) };
}
