// Automatic font size of a text box: the largest size from 6 to 72 px at which
// the content still fits the box's height.
export const FIT_MIN = 6;
export const FIT_MAX = 72;

/**
 * Fits `box` and answers the size, or null when the box has no height yet. With
 * `fixFlex` the box is taken out of flexible sizing while measuring (scene
 * card); otherwise its overflow is hidden (note). `first`, when given, is the
 * size tried first: a box refitted after a key mostly keeps the size it had.
 */
export function fitTextBoxFontSize(
  box: HTMLElement,
  fixFlex: boolean,
  first?: number,
): number | null {
  box.style.fontSize = `${FIT_MIN}px`;
  const h = box.clientHeight;
  if (h <= 0) return null;
  const saved = { height: box.style.height, flex: box.style.flex, overflow: box.style.overflow };
  box.style.height = `${h}px`;
  if (fixFlex) box.style.flex = 'none';
  else box.style.overflow = 'hidden';
  const search = new SizeSearch(h + 2, first);
  for (let size = search.next(); size !== null; size = search.next()) {
    box.style.fontSize = `${size}px`;
    search.record(size, box.scrollHeight);
  }
  const best = search.best;
  box.style.height = saved.height;
  box.style.flex = saved.flex;
  box.style.overflow = saved.overflow;
  box.style.fontSize = `${best}px`;
  return best;
}

/**
 * The largest size from FIT_MIN to FIT_MAX whose text is no taller than `room`.
 * After the first probe, each step probes the size that the last measurement
 * predicts (wrapped text grows about with the square of its size), kept within
 * the sizes still open, so a fit usually takes two to four layouts instead of a
 * bisection's seven; after a few steps it falls back to halving.
 */
export class SizeSearch {
  best = FIT_MIN;
  private low = FIT_MIN;
  private high = FIT_MAX;
  private last: { size: number; height: number } | null = null;
  private steps = 0;

  /** `first`, when given, is the size measured first (else the middle of the range). */
  constructor(
    private readonly room: number,
    private readonly first?: number,
  ) {}

  /** The next size to measure, or null when the search is done. */
  next(): number | null {
    if (this.low > this.high) return null;
    const middle = Math.round((this.low + this.high) / 2);
    if (!this.last && this.first !== undefined) return this.first;
    if (!this.last || this.steps >= 4 || this.last.height <= 0) return middle;
    const predicted = Math.floor(this.last.size * Math.sqrt(this.room / this.last.height));
    return Math.min(this.high, Math.max(this.low, predicted));
  }

  record(size: number, height: number): void {
    this.steps++;
    this.last = { size, height };
    if (height <= this.room) {
      this.best = Math.max(this.best, size);
      this.low = size + 1;
    } else {
      this.high = size - 1;
    }
  }
}
