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
