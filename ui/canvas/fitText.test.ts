import { describe, expect, test } from 'vitest';
import { FIT_MAX, FIT_MIN, fitTextBoxFontSize, SizeSearch } from './fitText';

function fakeBox(clientHeight: number, contentAt: (size: number) => number): HTMLElement {
  const el = document.createElement('div');
  Object.defineProperty(el, 'clientHeight', { get: () => clientHeight });
  Object.defineProperty(el, 'scrollHeight', {
    get: () => contentAt(parseFloat(el.style.fontSize)),
  });
  return el;
}

describe('automatic font size', () => {
  test('finds the largest size that fits within two pixels', () => {
    const box = fakeBox(100, (size) => size * 5);
    expect(fitTextBoxFontSize(box, true)).toBe(20);
    expect(box.style.fontSize).toBe('20px');
    expect(box.style.flex).toBe('');
    expect(box.style.height).toBe('');
  });

  test('a box without height keeps its size', () => {
    expect(
      fitTextBoxFontSize(
        fakeBox(0, () => 0),
        false,
      ),
    ).toBeNull();
  });

  test('content that never fits stays at the smallest size', () => {
    expect(
      fitTextBoxFontSize(
        fakeBox(10, () => 1000),
        false,
      ),
    ).toBe(6);
  });
});

describe('SizeSearch', () => {
  // Text heights by font size: one line, wrapped text, and wrapping in steps.
  const models: [string, (size: number) => number][] = [
    ['one line', (size) => size * 1.4],
    ['wrapped', (size) => Math.ceil((size * 90) / 220) * size * 1.4],
    ['stepped', (size) => Math.ceil(size / 7) * 30],
  ];

  function run(room: number, height: (size: number) => number, first?: number) {
    const search = new SizeSearch(room, first);
    let steps = 0;
    for (let size = search.next(); size !== null; size = search.next()) {
      search.record(size, height(size));
      steps++;
    }
    return { best: search.best, steps };
  }

  test.each(models)('%s: the largest size that fits, as a full scan finds it', (_, height) => {
    for (const room of [4, 20, 57, 120, 400, 5000]) {
      let expected = FIT_MIN;
      for (let size = FIT_MIN; size <= FIT_MAX; size++) if (height(size) <= room) expected = size;
      // Whatever the first probe, the search ends on the same size.
      for (const first of [undefined, FIT_MIN, 13, 40, FIT_MAX])
        expect(run(room, height, first).best).toBe(expected);
    }
  });

  test('wrapped text is fitted in a few measurements, fewer from a close first probe', () => {
    for (const room of [60, 120, 180]) {
      const blind = run(room, models[1][1]);
      expect(blind.steps).toBeLessThanOrEqual(5);
      expect(run(room, models[1][1], blind.best).steps).toBeLessThan(blind.steps);
    }
  });
});
