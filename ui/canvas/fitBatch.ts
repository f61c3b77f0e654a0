// Fits many text boxes together: the boxes asked for in one task are measured
// off the board in one hidden container, all boxes' sizes are searched in
// lockstep, so a board of cards costs one layout per search step instead of
// several per card. Each text is measured once per box size (a second ask takes
// the remembered size).
import { flushSync } from 'react-dom';
import { FIT_MAX, FIT_MIN, SizeSearch } from './fitText';

interface Ask {
  box: HTMLElement;
  markup: string;
  done: (size: number) => void;
}

const known = new Map<string, number>();
const KNOWN_LIMIT = 10_000;
let queue: Ask[] = [];

/**
 * Asks for the fitted size of `box` holding `markup`; `done` gets it within the
 * task. Every answer of one batch is drawn in one synchronous update, so a batch
 * asked for before a paint is shown in that paint.
 */
export function fitLater(box: HTMLElement, markup: string, done: (size: number) => void): void {
  queue.push({ box, markup, done });
  if (queue.length === 1) queueMicrotask(() => flushSync(flush));
}

interface Watch {
  markup: string;
  done: (size: number) => void;
  width: number;
  height: number;
}

const watched = new Map<Element, Watch>();
let sizes: ResizeObserver | null = null;

/**
 * Fits `box` holding `markup` once the browser has laid it out, and again
 * whenever its size changes; answers the function that stops watching. The size
 * is read in the size observer's report, after the browser's own layout: read
 * when a board of new cards mounts, it would force a layout of the whole page
 * that the browser then does again.
 */
export function fitWhileShown(
  box: HTMLElement,
  markup: string,
  done: (size: number) => void,
): () => void {
  if (typeof ResizeObserver === 'undefined') {
    fitLater(box, markup, done);
    return () => {};
  }
  // One observer for every box: its single report asks for all their fits, so
  // they are measured as one batch.
  sizes ??= new ResizeObserver(refitResized);
  watched.set(box, { markup, done, width: -1, height: -1 });
  sizes.observe(box);
  return () => {
    watched.delete(box);
    sizes?.unobserve(box);
  };
}

function refitResized(entries: ResizeObserverEntry[]): void {
  for (const entry of entries) {
    const box = entry.target as HTMLElement;
    const watch = watched.get(box);
    if (!watch) continue;
    // A card without a set height grows by up to the fit's 2 px tolerance with
    // its text; that must not start another fit.
    const width = box.clientWidth;
    const height = box.clientHeight;
    if (width === watch.width && Math.abs(height - watch.height) <= 2) continue;
    watch.width = width;
    watch.height = height;
    fitLater(box, watch.markup, watch.done);
  }
}

function flush(): void {
  const asks = queue;
  queue = [];
  // Read every box first: one layout for all of them.
  const jobs = asks
    .filter((a) => a.box.isConnected)
    .map((a) => {
      const style = getComputedStyle(a.box);
      const width = a.box.clientWidth;
      const height = a.box.clientHeight;
      return { ...a, style, width, height, key: `${width}x${height}|${a.markup}` };
    })
    .filter((j) => j.width > 0 && j.height > 0);
  const measure = jobs.filter((j) => {
    const size = known.get(j.key);
    if (size === undefined) return true;
    j.done(size);
    return false;
  });
  if (measure.length === 0) return;

  const room = document.createElement('div');
  room.setAttribute('aria-hidden', 'true');
  // Laid out on its own, so its steps never touch the board's layout.
  room.style.cssText =
    'position:fixed;left:-100000px;top:0;visibility:hidden;contain:strict;width:1px;height:1px;';
  const clones = measure.map((j) => {
    const clone = document.createElement('div');
    clone.className = j.box.className;
    const s = clone.style;
    s.boxSizing = 'border-box';
    s.display = 'block';
    s.width = `${j.width}px`;
    s.padding = j.style.padding;
    s.fontFamily = j.style.fontFamily;
    s.fontWeight = j.style.fontWeight;
    s.letterSpacing = j.style.letterSpacing;
    s.position = 'absolute';
    const inner = document.createElement('div');
    inner.className = 'text-box__markup';
    inner.innerHTML = j.markup;
    clone.appendChild(inner);
    room.appendChild(clone);
    return clone;
  });
  document.body.appendChild(room);
  const searches = measure.map((j, i) => {
    const across = parseFloat(j.style.paddingLeft) + parseFloat(j.style.paddingRight);
    const down = parseFloat(j.style.paddingTop) + parseFloat(j.style.paddingBottom);
    return new SizeSearch(
      j.height + 2,
      likelySize(
        j.width - (across || 0),
        j.height - (down || 0),
        clones[i].textContent?.length ?? 0,
      ),
    );
  });
  for (let open = true; open;) {
    const probes = searches.map((search) => search.next());
    probes.forEach((size, i) => {
      if (size !== null) clones[i].style.fontSize = `${size}px`;
    });
    open = false;
    probes.forEach((size, i) => {
      if (size === null) return;
      open = true;
      searches[i].record(size, clones[i].offsetHeight);
    });
  }
  const best = searches.map((search) => search.best);
  room.remove();
  if (known.size + measure.length > KNOWN_LIMIT) known.clear();
  measure.forEach((j, i) => {
    known.set(j.key, best[i]);
    j.done(best[i]);
  });
}

/**
 * About the size at which `characters` of text fill a box of `width` by `height`
 * inside its padding: each takes about half its size in width, its line 1.4
 * times the size in height, and wrapping leaves about a fifth of each line
 * empty. Only a first probe: a close one lets the search end after two layouts.
 */
export function likelySize(width: number, height: number, characters: number): number {
  if (characters <= 0) return FIT_MAX;
  const area = Math.max(0, width) * Math.max(0, height);
  const size = Math.round(Math.sqrt(area / (0.9 * characters)));
  return Math.min(FIT_MAX, Math.max(FIT_MIN, size));
}
