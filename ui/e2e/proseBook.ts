// A book of plain prose from a fixed generator, the kind most of a novel is: the
// print preview tests paginate it in the headless browser and in the window.
import type { SeedChapter } from './seed';

const VOCABULARY =
  'the a of and to in was she he it that her his with as had on at for by but not from they which said one all were there would'.split(
    ' ',
  );
const LONG_WORDS = 'lighthouse harbour lantern shoreline weathered merchant whispered'.split(' ');

/** A fixed sequence of numbers from 0 up to 1 for `seed`: the same book on every run. */
export function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

/** The words a book of prose is made of: short common ones, and one in about seven long. */
export interface ProseWords {
  common: string[];
  long: string[];
}

const PLAIN_WORDS: ProseWords = { common: VOCABULARY, long: LONG_WORDS };

/** A scene of paragraphs of 40 to 200 words from a fixed generator, a few words in italics. */
export function proseScene(seed: number, words: number, from = PLAIN_WORDS): string {
  const next = seededRandom(seed);
  const paragraphs: string[] = [];
  for (let left = words; left > 0;) {
    const size = Math.min(left, 40 + Math.floor(next() * 160));
    const parts: string[] = [];
    for (let i = 0; i < size; i++) {
      const pool = next() < 0.15 ? from.long : from.common;
      let word = pool[Math.floor(next() * pool.length)];
      if (i === 0) word = word[0].toUpperCase() + word.slice(1);
      else if (next() < 0.05) word = `<em>${word}</em>`;
      parts.push(word);
    }
    paragraphs.push(`<p>${parts.join(' ')}.</p>`);
    left -= size;
  }
  return paragraphs.join('');
}

/** `count` chapters of three scenes of some 1100 words each. */
export function proseChapters(count: number): SeedChapter[] {
  return Array.from({ length: count }, (_, c) => ({
    title: `Chapter ${c + 1}`,
    scenes: Array.from({ length: 3 }, (_, s) => ({
      title: `Scene ${s + 1}`,
      content: proseScene(c * 10 + s + 1, 1100),
    })),
  }));
}
