import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider } from '@xyflow/react';
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TextBox } from './TextBox';

// The page under test has no layout. In its stead: a box 100 px high, ten
// letters a line, lines 1.4 times the font size; the fit answers the largest
// size up to 72 at which the text is no taller than the box.
const ROOM = 100;
const lines = (text: string) => Math.max(1, Math.ceil(text.length / 10));
const fitFor = (text: string) => Math.min(72, Math.floor((ROOM + 2) / (1.4 * lines(text))));
vi.mock('./fitText', () => ({
  fitTextBoxFontSize: vi.fn((box: HTMLElement) => fitFor(box.textContent ?? '')),
}));
const { fitTextBoxFontSize } = await import('./fitText');

let frames: Map<number, FrameRequestCallback>;
let lastFrame = 0;

beforeEach(() => {
  frames = new Map();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.set(++lastFrame, callback);
    return lastFrame;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  vi.mocked(fitTextBoxFontSize).mockClear();
  const box = (el: HTMLElement) => el.classList.contains('text-box__body');
  const measure = (
    name: 'clientWidth' | 'clientHeight' | 'scrollHeight',
    of: (el: HTMLElement) => number,
  ) =>
    vi.spyOn(HTMLElement.prototype, name, 'get').mockImplementation(function (this: HTMLElement) {
      return box(this) ? of(this) : 0;
    });
  measure('clientWidth', () => 200);
  measure('clientHeight', () => ROOM);
  measure('scrollHeight', (el) =>
    Math.round(lines(el.textContent ?? '') * 1.4 * parseFloat(el.style.fontSize)),
  );
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function nextFrame() {
  const due = [...frames.values()];
  frames.clear();
  act(() => due.forEach((callback) => callback(performance.now())));
}

function openNote() {
  const box = (onSend: (value: string) => void) => (
    <ReactFlowProvider>
      <TextBox kind="note" value="Tide" onSend={onSend} defaultColor="#2F4F65" />
    </ReactFlowProvider>
  );
  const view = render(box(() => {}));
  const dom = view.container.querySelector('.ProseMirror') as HTMLElement & { editor: Editor };
  const body = view.container.querySelector('.text-box__body') as HTMLElement;
  return {
    type: (text: string) =>
      act(() => {
        dom.editor.commands.insertContentAt(dom.editor.state.doc.content.size - 1, text);
      }),
    backspace: () =>
      act(() => {
        const end = dom.editor.state.doc.content.size - 1;
        dom.editor.commands.deleteRange({ from: end - 1, to: end });
      }),
    // The board draws the note anew with a new send handler, as it does when
    // anything about the note changes.
    drawAnew: () => view.rerender(box(() => {})),
    fontSize: () => body.style.fontSize,
    fits: () => vi.mocked(fitTextBoxFontSize).mock.calls.length,
  };
}

describe("a note's text is fitted again after keys", () => {
  it('once for all the keys of a frame', () => {
    const note = openNote();
    nextFrame();
    expect(note.fontSize()).toBe(`${fitFor('Tide')}px`);
    const before = note.fits();
    note.type(' t');
    note.type('ab');
    note.type('les');
    expect(note.fits()).toBe(before);
    nextFrame();
    expect(note.fits()).toBe(before + 1);
    expect(note.fontSize()).toBe(`${fitFor('Tide tables')}px`);
  });

  it('not while letters put in leave it fitting, but after any other change', () => {
    const note = openNote();
    nextFrame();
    const before = note.fits();
    note.type(' tab');
    nextFrame();
    expect(note.fits()).toBe(before);
    expect(note.fontSize()).toBe(`${fitFor('Tide tab')}px`);
    note.backspace();
    nextFrame();
    expect(note.fits()).toBe(before + 1);
  });

  it.each([
    [
      'the board draws the note anew before the frame',
      (note: ReturnType<typeof openNote>) => {
        note.drawAnew();
        nextFrame();
      },
    ],
    ['frames stall', () => act(() => vi.advanceTimersByTime(100))],
  ])('when %s', (_, after) => {
    const note = openNote();
    nextFrame();
    note.type(' tables');
    after(note);
    expect(note.fontSize()).toBe(`${fitFor('Tide tables')}px`);
  });
});
