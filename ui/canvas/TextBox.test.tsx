import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { ReactFlowProvider } from '@xyflow/react';
import type { Editor } from '@tiptap/core';
import { afterEach, expect, it, vi } from 'vitest';
import { TextBox } from './TextBox';

afterEach(cleanup);

function editorOf(host: HTMLElement): Editor {
  const dom = host.querySelector('.ProseMirror') as (HTMLElement & { editor?: Editor }) | null;
  if (!dom?.editor) throw new Error('no editor on the page');
  return dom.editor;
}

it('keeps working when the editor library destroys its editor under it', async () => {
  // The library destroys an editor whose component had not taken it up in time
  // and gives the component a new one on its next render.
  const onSend = vi.fn();
  const onEditEnd = vi.fn();
  const box = (color: string) => (
    <ReactFlowProvider>
      <TextBox
        kind="summary"
        value="Harbour"
        onSend={onSend}
        onEditEnd={onEditEnd}
        defaultColor={color}
      />
    </ReactFlowProvider>
  );
  const { container, rerender } = render(box('#8B7355'));
  const first = editorOf(container);
  act(() => first.destroy());

  // Leaving the box in between sends nothing it could not read, and throws nothing.
  fireEvent.keyDown(container.querySelector('.text-box__body')!, { key: 'Escape' });
  expect(onEditEnd).toHaveBeenCalledTimes(1);
  expect(onSend).not.toHaveBeenCalled();

  // The next render brings a live editor holding the text, and its edits are sent.
  rerender(box('#8B7356'));
  const second = editorOf(container);
  expect(second).not.toBe(first);
  expect(second.isDestroyed).toBe(false);
  expect(container.querySelector('.ProseMirror')!.textContent).toBe('Harbour');
  act(() => {
    second.commands.insertContentAt(second.state.doc.content.size - 1, ' at dusk');
  });
  fireEvent.keyDown(container.querySelector('.text-box__body')!, { key: 'Escape' });
  expect(onSend).toHaveBeenCalledTimes(1);
  expect(JSON.parse(onSend.mock.calls[0][0]).html).toContain('Harbour at dusk');
});
