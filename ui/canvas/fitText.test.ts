import { describe, expect, test } from 'vitest';
import { fitTextBoxFontSize } from './fitText';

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
