import { describe, expect, test } from 'vitest';
import { fitTextBoxFontSize, fitTextBoxFontSizeOnce } from './fitText';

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

  test('a text is measured once per box size', () => {
    let reads = 0;
    const box = (height: number) => {
      const el = fakeBox(height, (size) => {
        reads++;
        return size * 5;
      });
      Object.defineProperty(el, 'clientWidth', { get: () => 200 });
      return el;
    };
    expect(fitTextBoxFontSizeOnce(box(100), true, 'once')).toBe(20);
    const measured = reads;
    expect(measured).toBeGreaterThan(0);
    const again = box(100);
    expect(fitTextBoxFontSizeOnce(again, true, 'once')).toBe(20);
    expect(again.style.fontSize).toBe('20px');
    expect(reads).toBe(measured);
    expect(fitTextBoxFontSizeOnce(box(60), true, 'once')).toBe(12);
    expect(reads).toBeGreaterThan(measured);
  });
});
