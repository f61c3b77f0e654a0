// Cutting a block that does not fit whole at the last word that does: a search over
// word counts, and a guess at its answer read from one layout, which two measures
// confirm in place of the search when it is right.
import type { Measurer } from './measurer';
import { TOLERANCE } from './pageMetrics';
import { lastFitting, scratchRange, wordEnds } from './wordSearch';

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
  const cuts = new Map<number, string>();
  const cut = (count: number) => {
    let html = cuts.get(count);
    if (html === undefined) {
      const range = scratchRange();
      range.setStart(el, 0);
      range.setEnd(words[count - 1].node, words[count - 1].end);
      html = wrap(range.cloneContents()).outerHTML;
      cuts.set(count, html);
    }
    return html;
  };
  const rest = (count: number) => {
    const range = scratchRange();
    range.setStart(words[count - 1].node, words[count - 1].end);
    range.setEnd(el, el.childNodes.length);
    const restEl = wrap(range.cloneContents());
    return (restEl.textContent ?? '').trim() === '' ? null : restEl.outerHTML;
  };
  return { words, cut, rest };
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
  const { words, cut } = block;
  const sure = measurer.sureWordCut(
    prefix + cut(words.length),
    words.length,
    (k) => prefix + cut(k),
  );
  return sure === undefined ? undefined : { sure };
}

/**
 * Splits a block at the last word that still fits below the prefix. Answers the
 * part that fits (empty when not even one word does) and the remainder (null when
 * nothing is left). A binary search over the word counts finds the largest count
 * whose cut fits; given a guess, two measures confirm it instead (that count fits,
 * one more does not), which is the search's answer whenever the guess is right;
 * a sure count is taken as it is.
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
  if (!block || block.words.length <= 1) return { first: blockHtml, rest: null };
  const { words, cut, rest } = block;
  const fits = (count: number) => !measurer.overflows(prefix + cut(count));
  // One more word first, so the box is left holding the cut the page will show.
  const confirmed = (count: number) =>
    (count === words.length || !fits(count + 1)) && (count === 0 || fits(count));
  const best =
    typeof guess === 'object'
      ? guess.sure
      : guess !== undefined && confirmed(guess)
        ? guess
        : lastFitting(words.length, fits);
  if (best === 0) return { first: '', rest: blockHtml };
  return { first: cut(best), rest: rest(best) };
}
