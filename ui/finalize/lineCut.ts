// How tall a paragraph would be if cut after a word, read from its own layout when
// every line of it is one strut tall. Lines break at the first chance that keeps
// each one within the width, so the cut keeps every line above the word's and ends
// the word's own line with it, as long as the text may break right after the word.
import { scratchRange, type WordEnd } from './wordSearch';

const BREAKING_SPACE = /[ \t\n\r\f]/;

/** True when a space follows the word (a glued mark would move with it) or nothing does. */
function breaksAfter(el: Element, { node, end }: WordEnd): boolean {
  if (end < node.data.length) return BREAKING_SPACE.test(node.data[end]);
  const walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  walker.currentNode = node;
  for (let next = walker.nextNode(); next; next = walker.nextNode()) {
    const data = (next as Text).data;
    if (data !== '') return BREAKING_SPACE.test(data[0]);
  }
  return true;
}

export interface LinesCut {
  /** The height, below the box's top, of the paragraph cut after its k-th word; null in doubt. */
  height(k: number): number | null;
  breaksAfter(k: number): boolean;
}

/**
 * The cuts of a laid-out paragraph, `top` the box's top and `pitch` one line's
 * height; null when the paragraph is not as tall as its lines at that pitch: one of
 * them is taller (a raised or larger mark), and a cut could end on a shorter line.
 * A word is placed on a line by the middle of its last letter, never by an edge.
 */
export function linesCut(
  el: Element,
  words: WordEnd[],
  top: number,
  pitch: number,
): LinesCut | null {
  const frame = el.getBoundingClientRect();
  const range = scratchRange();
  const lineOf = (k: number) => {
    const { node, end } = words[k - 1];
    range.setStart(node, end - 1);
    range.setEnd(node, end);
    const letter = range.getBoundingClientRect();
    const at = ((letter.top + letter.bottom) / 2 - frame.top) / pitch;
    const line = Math.floor(at);
    return letter.height > 0 && at - line > 0.25 && at - line < 0.75 ? line : null;
  };
  const last = lineOf(words.length);
  if (last === null || (last + 1) * pitch !== frame.height) return null;
  return {
    height(k) {
      const line = lineOf(k);
      return line === null ? null : frame.top - top + (line + 1) * pitch;
    },
    breaksAfter: (k) => breaksAfter(el, words[k - 1]),
  };
}
