// How the paginator learns the height of rendered text: the Measurer it asks, and
// the page's own, an invisible box styled like the preview's text that keeps what
// it last laid out so that each trial lays out only what changed.
import { getFontCSS } from '../export/fonts';
import type { LayoutSettings } from '../export/layout';
import { contentTypographyCss, pageMetrics } from './pageMetrics';
import type { Letter } from './letterCut';
import { readRun, type RunAhead, type RunPlace } from './runAhead';
import { scratchRange, wordBottoms, wordEnds } from './wordSearch';

/** What the paginator needs to know of rendered text. */
export interface Measurer {
  /** True when the HTML does not fit the content height (less the tolerance). */
  overflows(html: string): boolean;
  /** The rendered height of the HTML at automatic height. */
  height(html: string): number;
  /**
   * The height, to the fraction of a pixel, that `height` last rounded; null when
   * the measurer cannot tell.
   */
  exactHeight?(): number | null;
  /**
   * Lays the HTML out once and answers, for a word count k, the height the HTML
   * would take if its last element ended after its k-th word, read from where that
   * word sits in the layout. Only a guess (a later word on the same line may be
   * taller, a word glued to the next one may move with it); null when the last
   * element does not hold `words` words.
   */
  wordHeights?(html: string, words: number): ((count: number) => number) | null;
  /**
   * Told, before a trial that ends with the plain paragraph `block`, how to have the
   * plain paragraphs that would follow it on the page and the next ones as they are:
   * the trials of that run may come from one layout. Most trials are answered by the
   * run before, so the paragraphs are only looked for when one is laid out.
   */
  ahead?(block: string, following: () => string[]): void;
  /**
   * The word count to cut the HTML's last element at, read from the layout when it
   * leaves no doubt (undefined otherwise); `trial` gives the HTML cut at a count,
   * whose height the measurer then knows without a measure.
   */
  sureWordCut?(
    html: string,
    words: number,
    trial: (count: number) => string,
    rest: (count: number) => string | null,
  ): number | undefined;
  /**
   * Lays the HTML out and answers which of the letters `letters` finds in its last
   * element begin a line below the one before them (their indices, in order); null
   * when it cannot tell.
   */
  lineStarts?(html: string, letters: (last: Element) => Letter[] | null): number[] | null;
  dispose(): void;
}

export { wordEnds } from './wordSearch';

/** The invisible box the page measures in, and its style sheet, both in the document. */
function measuringBox(layout: LayoutSettings, width: number) {
  const style = document.createElement('style');
  style.textContent = `${contentTypographyCss('.paginate-measure', layout.fontSize, {
    showDropCap: layout.showDropCap,
    dropCapLines: layout.dropCapLines,
    firstLineSmallCaps: layout.firstLineSmallCaps,
    lineHeight: layout.lineHeight,
  })}\n.paginate-measure { word-wrap: break-word; overflow-wrap: break-word; }`;
  // One box at its natural height: a box of the page's height would give the same
  // lines (nothing in a page's text depends on the box's height), and laying the
  // text out in a second box would double every measure. Its scroll height stands
  // for the page box's, its own height for the page's natural height.
  const box = document.createElement('div');
  box.className = 'paginate-measure';
  Object.assign(box.style, {
    position: 'absolute',
    left: '-9999px',
    top: '0',
    width: `${width - 0.5}px`,
    height: 'auto',
    overflow: 'visible',
    fontFamily: getFontCSS(layout.fontFamily),
    fontSize: `${layout.fontSize}pt`,
    lineHeight: String(layout.lineHeight),
    textAlign: layout.textAlign,
    color: 'rgba(45, 42, 38, 0.8)',
    boxSizing: 'border-box',
    padding: '0',
    margin: '0',
    webkitFontSmoothing: 'antialiased',
    textSizeAdjust: '100%',
    fontFeatureSettings: 'normal',
    fontVariationSettings: 'normal',
  });
  document.body.appendChild(style);
  document.body.appendChild(box);
  return { box, style };
}

/**
 * The nodes each piece of HTML parsed to, kept from one run to the next: a change of
 * layout leaves the text as it was, and copying a piece's nodes costs a fraction of
 * parsing its HTML again. A run drops the pieces it did not use.
 */
export type ParsedPieces = Map<string, readonly ChildNode[]>;

/**
 * Makes the box hold a given HTML, answering whether what it holds changed.
 *
 * The box keeps what it holds as a run of pieces, each the nodes of one HTML text
 * the paginator put together (a block, a spacer, a heading). The next HTML mostly
 * begins with the same pieces, so only the pieces after the first difference are
 * parsed and laid out again; the tree is the one the whole text would give, so
 * every measure is the one a fresh box would give. Pieces are parsed in a
 * document of their own, where nothing loads or runs; a piece parsed before is
 * copied from the nodes it gave then.
 */
function piecewiseContent(box: HTMLElement, parsed: ParsedPieces) {
  const inert = document.implementation.createHTMLDocument('');
  const parser = inert.createElement('div');
  const pieces: { html: string; nodes: ChildNode[] }[] = [];
  const used = new Set<string>();
  let shown = '';
  const append = (html: string) => {
    const before = parsed.get(html);
    let nodes: ChildNode[];
    if (before) nodes = before.map((node) => node.cloneNode(true) as ChildNode);
    else {
      parser.innerHTML = html;
      nodes = Array.from(parser.childNodes);
      for (const node of nodes) document.adoptNode(node);
      parsed.set(html, nodes);
    }
    used.add(html);
    box.append(...nodes);
    pieces.push({ html, nodes });
  };
  // The HTML, then each of `more` as a piece of its own.
  const hold = (html: string, more: string[] = []) => {
    if (html + more.join('') === shown) return false;
    let kept = 0;
    let offset = 0;
    while (kept < pieces.length && html.startsWith(pieces[kept].html, offset)) {
      offset += pieces[kept].html.length;
      kept++;
    }
    const gone = pieces.splice(kept);
    // Clearing the box at once is cheaper than taking its nodes out one by one.
    if (kept === 0) box.replaceChildren();
    else for (const piece of gone) for (const node of piece.nodes) node.remove();
    const rest = html.slice(offset);
    if (rest !== '') append(rest);
    for (const piece of more) append(piece);
    shown = html + more.join('');
    return true;
  };
  const forgetUnused = () => {
    for (const html of parsed.keys()) if (!used.has(html)) parsed.delete(html);
  };
  return { hold, forgetUnused };
}

/** One line's height in a box like the measuring box. */
function linePitch(box: HTMLElement): number {
  const probe = box.cloneNode(false) as HTMLElement;
  probe.innerHTML = '<p>x</p>';
  document.body.appendChild(probe);
  const pitch = probe.firstElementChild!.getBoundingClientRect().height;
  probe.remove();
  return pitch;
}

// About how many pages a run lays out at once. Each layout costs a fixed part
// besides its text, and a page that begins with the rest of a paragraph the run
// holds is read from the same layout, the rest not laid out again.
const RUN_PAGES = 4;

// How many recent contents keep their measures: the paginator goes back to the text
// it last found to fit right after a trial below it overflowed.
const REMEMBERED = 3;

export function createDomMeasurer(
  layout: LayoutSettings,
  parsed: ParsedPieces = new Map(),
): Measurer {
  const m = pageMetrics(layout);
  const { box, style } = measuringBox(layout, m.contentWidth);
  const { hold, forgetUnused } = piecewiseContent(box, parsed);
  const remembered = new Map<string, { scroll: number; rect: number }>();
  let exact: number | null = null;
  let pitch: number | null = null;
  // Counts the box's changes, so a layout read before is known to still be the box's.
  let version = 0;
  const show = (html: string, more?: string[]) => {
    if (hold(html, more)) {
      exact = null;
      version++;
    }
  };
  const remember = (html: string, heights: { scroll: number; rect: number }) => {
    remembered.set(html, heights);
    if (remembered.size > REMEMBERED) remembered.delete(remembered.keys().next().value!);
  };
  // A box of plain paragraphs scrolls exactly to its height rounded.
  const known = (html: string, rect: number) => remember(html, { scroll: Math.round(rect), rect });
  /** The box's heights with the HTML in it: a content measured lately is not laid out again. */
  const measure = (html: string) => {
    const before = remembered.get(html);
    if (before) return before;
    show(html);
    const heights = { scroll: box.scrollHeight, rect: box.getBoundingClientRect().height };
    remember(html, heights);
    return heights;
  };
  const overflowsNow = (html: string) => {
    const { scroll, rect } = measure(html);
    return scroll > m.contentHeight + 1 || rect > m.contentHeight - m.tolerance;
  };
  const wordHeightsNow = (html: string, count: number) => {
    show(html);
    const last = box.lastElementChild;
    if (!last) return null;
    const words = wordEnds(last);
    if (words.length !== count) return null;
    const frame = box.getBoundingClientRect();
    const bottom = wordBottoms(words, frame.top);
    // What follows the last line (the element's own bottom edge and those of
    // the elements around it) is the same wherever the text ends.
    const tail = frame.height - bottom(count);
    return (k: number) => bottom(k) + tail;
  };
  let next: { block: string; following: () => string[] } | null = null;
  let run: RunAhead | null = null;
  let pixelsPerCharacter: number | null = null;
  // The blocks the box holds laid out in a row, as the run that laid them out
  // found them, while the box holds them still.
  let flow: { version: number; elements: Element[]; blocks: string[] } | null = null;
  // The rest of a paragraph cut at a line's end: where in the flow it goes on.
  let goesOn: { rest: string; element: Element; top: number; skipped: number } | null = null;
  // A run reaches some pages down, judged by where the last one found a page's end:
  // what it lays out beyond the last page it reaches is laid out again in the next
  // run. One that falls short is followed by another.
  const enough = (html: string, following: string[]) => {
    if (pixelsPerCharacter === null) return following;
    const wanted = (RUN_PAGES * m.contentHeight) / pixelsPerCharacter;
    const taken: string[] = [];
    for (let length = html.length, i = 0; length < wanted && i < following.length; i++) {
      taken.push(following[i]);
      length += following[i].length;
    }
    return taken;
  };
  const read = (place: RunPlace, html: string, following: string[]) => {
    pitch ??= linePitch(box);
    run = readRun(place, html, following, {
      limit: m.contentHeight - m.tolerance,
      pitch,
      fitsNow: (trial) => !overflowsNow(trial),
      known,
    });
    pixelsPerCharacter = run?.pixelsPerCharacter ?? pixelsPerCharacter;
    return run?.overflows(html);
  };
  /**
   * A page that begins with the rest of a paragraph the box holds, cut at a line's
   * end, is read from the same layout: the rest lays out alone as the lines after
   * the cut, and the blocks after it as they are, all as far below the cut.
   */
  const readOn = (html: string, following: () => string[]) => {
    const on = goesOn;
    goesOn = null;
    if (!on || on.rest !== html || !flow || flow.version !== version) return undefined;
    const at = flow.elements.indexOf(on.element);
    if (at < 0) return undefined;
    const laid = flow.blocks.slice(at + 1);
    const wanted = following();
    let count = 0;
    while (count < laid.length && count < wanted.length && laid[count] === wanted[count]) count++;
    const elements = flow.elements.slice(at, at + 1 + count);
    const place = { elements, before: [], top: on.top, skipped: on.skipped };
    return read(place, html, wanted.slice(0, count));
  };
  return {
    overflows(html) {
      let answer = run?.overflows(html);
      if (answer === undefined && next && html === next.block)
        answer = readOn(html, next.following);
      const following =
        answer === undefined && next && html.endsWith(next.block)
          ? enough(html, next.following())
          : [];
      if (following.length) {
        show(html, following);
        const children = Array.from(box.children);
        const elements = children.slice(-(following.length + 1));
        const before = children.slice(0, children.length - elements.length);
        const top = box.getBoundingClientRect().top;
        answer = read({ elements, before, top }, html, following);
        flow = run && { version, elements, blocks: [next!.block, ...following] };
      }
      next = null;
      return answer ?? overflowsNow(html);
    },
    height(html) {
      const { scroll, rect } = measure(html);
      exact = rect;
      return scroll;
    },
    exactHeight: () => exact,
    wordHeights(html, count) {
      const read = run?.wordHeights(html, count);
      if (!read) return wordHeightsNow(html, count);
      // A count the run did not read is read from the box laid out anew.
      let now: ((k: number) => number) | null = null;
      return (k) => read(k) ?? (now ??= wordHeightsNow(html, count)!)(k);
    },
    sureWordCut(html, count, trial, rest) {
      const sure = run?.sureCut(html, count);
      if (!sure) return undefined;
      if (sure.count > 0) {
        known(trial(sure.count), sure.height);
        const left = rest(sure.count);
        const element = run!.elements[sure.element];
        const skipped = sure.element === 0 ? run!.skipped + sure.count : sure.count;
        if (left) goesOn = { rest: left, element, top: run!.top + sure.height, skipped };
      }
      return sure.count;
    },
    ahead(block, following) {
      next = { block, following };
    },
    lineStarts(html, letters) {
      show(html);
      const last = box.lastElementChild;
      const found = last && letters(last);
      return found ? lineStartsOf(found, box.getBoundingClientRect().top + m.contentHeight) : null;
    },
    dispose() {
      forgetUnused();
      box.remove();
      style.remove();
    },
  };
}

/**
 * The letters that begin a line above `end` (no cut below it fits a page), read
 * from the layout: letters run down the lines in order, so each line's first is
 * found by halving among those after the last. A letter is on a later line when
 * its middle lies below the bottom of another.
 */
function lineStartsOf(letters: Letter[], end: number): number[] {
  const range = scratchRange();
  const rect = (i: number) => {
    range.setStart(letters[i].node, letters[i].start);
    range.setEnd(letters[i].node, letters[i].end);
    return range.getBoundingClientRect();
  };
  const starts: number[] = [];
  for (let from = 0; from < letters.length - 1;) {
    const { top, bottom } = rect(from);
    if (top > end) break;
    const below = (i: number) => {
      const r = rect(i);
      return r.height > 0 && (r.top + r.bottom) / 2 > bottom;
    };
    let lo = from + 1;
    let hi = letters.length - 1;
    let first = -1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (below(mid)) {
        first = mid;
        hi = mid - 1;
      } else lo = mid + 1;
    }
    if (first < 0) break;
    starts.push(first);
    from = first;
  }
  return starts;
}
