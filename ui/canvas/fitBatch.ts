// Fits many text boxes together: the boxes asked for in one task are measured
// off the board in one hidden container, all boxes' sizes are searched in
// lockstep, so a board of cards costs one layout per search step instead of
// several per card. Each text is measured once per box size (a second ask takes
// the remembered size).
import { FIT_MAX, FIT_MIN, SizeSearch } from './fitText';

interface Ask {
  box: HTMLElement;
  markup: string;
  done: (size: number) => void;
}

const known = new Map<string, number>();
const KNOWN_LIMIT = 10_000;
let queue: Ask[] = [];

/** Asks for the fitted size of `box` holding `markup`; `done` gets it within the task. */
export function fitLater(box: HTMLElement, markup: string, done: (size: number) => void): void {
  queue.push({ box, markup, done });
  if (queue.length === 1) queueMicrotask(flush);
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
  const searches = measure.map(
    (j, i) =>
      new SizeSearch(
        j.height + 2,
        likelySize(j.width, j.height, clones[i].textContent?.length ?? 0),
      ),
  );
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
 * About the size at which `characters` of text fill a box: each takes about half
 * its size in width and its line (1.4 times the size) in height. Only a first
 * probe: a good one saves the search its widest, costliest layouts.
 */
export function likelySize(width: number, height: number, characters: number): number {
  if (characters <= 0) return FIT_MAX;
  const size = Math.round(Math.sqrt((width * height) / (0.7 * characters)));
  return Math.min(FIT_MAX, Math.max(FIT_MIN, size));
}
