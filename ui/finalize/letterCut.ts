// Cutting inside a word, between the characters an author sees, where its line
// breaks. Text of a script written without spaces (Chinese, Japanese, Thai) is one
// word a paragraph long to a cut at spaces; a Latin word only needs it when it
// cannot fit a page at all.
import { graphemes } from '../shell/graphemes';
import type { Measurer } from './measurer';
import { lastFitting, wordEnds, type WordEnd } from './wordSearch';

/** One character as the author sees it (a letter with its accents, an emoji): its place in its text node. */
export type Letter = { node: Text; start: number; end: number };

// Scripts whose lines break between letters, and their punctuation and wide forms.
const UNSPACED =
  /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Bopomofo}\p{Script=Thai}\p{Script=Lao}\p{Script=Khmer}\p{Script=Myanmar}\u3000-\u303f\uff00-\uffef]/u;

/** Where the word ending at `end` starts in its text node. */
function wordStart({ node, end }: WordEnd): number {
  let start = end;
  while (start > 0 && !/\s/.test(node.data[start - 1])) start--;
  return start;
}

/** True when the word's lines may break between its letters without a space. */
export function breaksBetweenLetters(word: WordEnd): boolean {
  return UNSPACED.test(word.node.data.slice(wordStart(word), word.end));
}

/** The letters of a word, whole: a cut between two never divides one. */
export function wordLetters(word: WordEnd): Letter[] {
  const { node, end } = word;
  const start = wordStart(word);
  const text = node.data.slice(start, end);
  const letters: Letter[] = [];
  for (const { index, segment } of graphemes(text)) {
    letters.push({ node, start: start + index, end: start + index + segment.length });
  }
  return letters;
}

/**
 * The place inside a block's `index`-th word (from 0) to cut it at below the prefix:
 * before the first letter of a line, the last line that fits; null when not one of
 * its lines does. `whole` is the block's whole cut, which the measurer reads the
 * word's lines from; a measurer that cannot read them tries a cut between any two
 * letters.
 */
export function letterCut(
  measurer: Measurer,
  prefix: string,
  whole: string,
  words: WordEnd[],
  index: number,
  cutAt: (end: WordEnd) => string,
): WordEnd | null {
  const letters = wordLetters(words[index]);
  if (letters.length < 2) return null;
  const starts =
    measurer.lineStarts?.(prefix + whole, (el) => {
      const inBox = wordEnds(el);
      return inBox.length > index ? wordLetters(inBox[index]) : null;
    }) ?? letters.map((_, i) => i).slice(1);
  const before = (i: number): WordEnd => ({ node: letters[i].node, end: letters[i].start });
  const fits = (k: number) => !measurer.overflows(prefix + cutAt(before(starts[k - 1])));
  const count = lastFitting(starts.length, fits);
  return count === 0 ? null : before(starts[count - 1]);
}
