import { act, cleanup, render } from '@testing-library/react';
import type { Editor } from '@tiptap/core';
import { afterEach, expect, it, vi } from 'vitest';
import { MatterTextEditor } from './MatterTextEditor';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

it('opens with a new text without calling an editor the editor library destroyed', () => {
  vi.useFakeTimers();
  const dialog = (value: string) => (
    <MatterTextEditor
      open
      onClose={() => {}}
      title="Dedication"
      value={value}
      onChange={() => {}}
    />
  );
  const { baseElement, rerender } = render(dialog('<p>For M.</p>'));
  const dom = baseElement.querySelector('.ProseMirror') as
    (HTMLElement & { editor?: Editor }) | null;
  const first = dom?.editor;
  expect(first).toBeDefined();
  act(() => first!.destroy());
  // Neither the waiting focus of the first opening nor a new value may reach it.
  // (The new editor's own focus needs a layout this test document has not got.)
  expect(() => act(() => vi.runOnlyPendingTimers())).not.toThrow();
  expect(() => rerender(dialog('<p>For R.</p>'))).not.toThrow();
});

it('leaves the caret where the author put it when its opening focus comes late', () => {
  vi.useFakeTimers();
  const { baseElement } = render(
    <MatterTextEditor
      open
      onClose={() => {}}
      title="Dedication"
      value="<p>For M.</p>"
      onChange={() => {}}
    />,
  );
  const editor = (baseElement.querySelector('.ProseMirror') as HTMLElement & { editor?: Editor })
    .editor!;
  // The test document focuses only what a tab order holds, as a browser does a
  // text being written, and has no layout for the caret to be scrolled to.
  editor.view.dom.tabIndex = 0;
  const noRects = () => [] as unknown as DOMRectList;
  const noRect = () => new DOMRect();
  Object.assign(Range.prototype, { getClientRects: noRects, getBoundingClientRect: noRect });
  Object.assign(Element.prototype, { getClientRects: noRects });
  act(() => {
    editor.commands.focus('start');
  });
  act(() => vi.advanceTimersByTime(20));
  expect(editor.isFocused).toBe(true);
  act(() => vi.advanceTimersByTime(100));
  expect(editor.state.selection.from).toBe(1);
});
