// Reading words in a layout: where each word of an element ends, how low its last
// letter sits, and the search for the last word count that still fits.

export type WordEnd = { node: Text; end: number };

/** Where each word of an element's text ends: its text node and the offset after it. */
export function wordEnds(el: Node): WordEnd[] {
  const words: WordEnd[] = [];
  const walker = (el.ownerDocument ?? document).createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const text = n as Text;
    for (const match of (text.data ?? '').matchAll(/\S+/g)) {
      words.push({ node: text, end: (match.index ?? 0) + match[0].length });
    }
  }
  return words;
}

let scratch: Range | null = null;

/**
 * The one range the paginator reads letters and cuts text with, set anew at each
 * use. A document keeps each range made in it up to date through every change to
 * its nodes until the range is collected: a range per read, thousands in a long
 * book's run, made each later change of the measuring box and of the parsed
 * blocks slower.
 */
export function scratchRange(): Range {
  return (scratch ??= document.createRange());
}

/** The bottom edge of the k-th word's last letter, below `top`, in the current layout. */
export function wordBottoms(words: WordEnd[], top: number): (k: number) => number {
  const range = scratchRange();
  return (k) => {
    const { node, end } = words[k - 1];
    range.setStart(node, end - 1);
    range.setEnd(node, end);
    return range.getBoundingClientRect().bottom - top;
  };
}

/** The largest count in 1..n for which `fits` holds (0 for none), by halving. */
export function lastFitting(n: number, fits: (count: number) => boolean): number {
  let lo = 1;
  let hi = n;
  let best = 0;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (!fits(mid)) hi = mid - 1;
    else {
      best = mid;
      lo = mid + 1;
    }
  }
  return best;
}
