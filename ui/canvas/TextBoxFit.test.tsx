import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider } from '@xyflow/react';
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TextBox } from './TextBox';

// The page under test has no layout: the fit answers a size from the text's length.
vi.mock('./fitText', () => ({
  fitTextBoxFontSize: vi.fn((box: HTMLElement) => 40 - (box.textContent ?? '').length),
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
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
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
    expect(note.fontSize()).toBe('36px');
    const before = note.fits();
    note.type(' t');
    note.type('ab');
    note.type('les');
    expect(note.fits()).toBe(before);
    nextFrame();
    expect(note.fits()).toBe(before + 1);
    expect(note.fontSize()).toBe(`${40 - 'Tide tables'.length}px`);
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
    expect(note.fontSize()).toBe(`${40 - 'Tide tables'.length}px`);
  });
});
