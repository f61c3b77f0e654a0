// Fits many text boxes together: the boxes asked for in one task are measured
// off the board in one hidden container, all boxes' sizes are bisected in
// lockstep, so a board of cards costs one layout per bisection step instead of
// several per card. Each text is measured once per box size (a second ask takes
// the remembered size).
import { FIT_MAX, FIT_MIN } from './fitText';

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
  const low = measure.map(() => FIT_MIN);
  const high = measure.map(() => FIT_MAX);
  const best = measure.map(() => FIT_MIN);
  for (let open = true; open;) {
    open = false;
    const mids = measure.map((_, i) =>
      low[i] <= high[i] ? Math.round((low[i] + high[i]) / 2) : 0,
    );
    mids.forEach((mid, i) => {
      if (mid) clones[i].style.fontSize = `${mid}px`;
    });
    mids.forEach((mid, i) => {
      if (!mid) return;
      open = true;
      // The box's own height holds the text when its content is no taller.
      if (clones[i].offsetHeight <= measure[i].height + 2) {
        best[i] = mid;
        low[i] = mid + 1;
      } else {
        high[i] = mid - 1;
      }
    });
  }
  room.remove();
  if (known.size + measure.length > KNOWN_LIMIT) known.clear();
  measure.forEach((j, i) => {
    known.set(j.key, best[i]);
    j.done(best[i]);
  });
}
