import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { fitLater, likelySize } from './fitBatch';
import { FIT_MAX, FIT_MIN } from './fitText';

// No layout in the test document: a box is as high as its client height says, and
// text is 5 px high per px of font size.
function box(height: number): HTMLElement {
  const el = document.createElement('div');
  Object.defineProperty(el, 'clientHeight', { get: () => height });
  Object.defineProperty(el, 'clientWidth', { get: () => 200 });
  document.body.appendChild(el);
  return el;
}

let measured = 0;
beforeEach(() => {
  measured = 0;
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (
    this: HTMLElement,
  ) {
    measured++;
    return parseFloat(this.style.fontSize || '0') * 5;
  });
});
afterEach(() => {
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

const fitted = (el: HTMLElement, markup: string) =>
  new Promise<number>((resolve) => fitLater(el, markup, resolve));

describe('fitLater', () => {
  test('fits the boxes of one task together, each to its own height', async () => {
    const [a, b] = await Promise.all([fitted(box(100), '<p>a</p>'), fitted(box(60), '<p>b</p>')]);
    expect([a, b]).toEqual([20, 12]);
    expect(document.body.querySelectorAll('[aria-hidden]')).toHaveLength(0);
  });

  test('a text is measured once per box size', async () => {
    expect(await fitted(box(100), '<p>once</p>')).toBe(20);
    const first = measured;
    expect(await fitted(box(100), '<p>once</p>')).toBe(20);
    expect(measured).toBe(first);
    expect(await fitted(box(50), '<p>once</p>')).toBe(10);
    expect(measured).toBeGreaterThan(first);
  });
});

describe('likelySize', () => {
  test('the first probe grows with the room and shrinks with the text', () => {
    expect(likelySize(216, 90, 160)).toBeGreaterThan(likelySize(216, 90, 320));
    expect(likelySize(216, 180, 160)).toBeGreaterThan(likelySize(216, 90, 160));
    expect(likelySize(216, 90, 0)).toBe(FIT_MAX);
    expect(likelySize(2, 2, 5000)).toBe(FIT_MIN);
    expect(likelySize(-24, 90, 160)).toBe(FIT_MIN);
  });
});
