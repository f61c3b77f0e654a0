import { act, cleanup, render } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SceneTextEditor } from './SceneTextEditor';

afterEach(cleanup);

async function mount(content: string) {
  const onUpdate = vi.fn();
  let editor: Editor | null = null;
  const props = (text: string) => ({
    content: text,
    writingMode: false,
    onUpdate,
    editorRef: (instance: Editor | null) => {
      editor = instance;
    },
  });
  const view = render(<SceneTextEditor {...props(content)} />);
  await vi.waitFor(() => expect(editor).not.toBeNull());
  return {
    onUpdate,
    editor: () => editor!,
    rerender: (text: string) => view.rerender(<SceneTextEditor {...props(text)} />),
  };
}

describe('SceneTextEditor', () => {
  it('shows the placeholder in an empty scene and reports an emptied one as one empty p', async () => {
    const t = await mount('');
    expect(t.editor().view.dom.querySelector('p')?.getAttribute('data-placeholder')).toBe(
      'Start writing your scene...',
    );
    act(() => {
      t.editor().commands.insertContent('a');
    });
    act(() => {
      t.editor().commands.clearContent(true);
    });
    expect(t.onUpdate).toHaveBeenLastCalledWith('<p></p>');
  });

  it('takes a new text from the host without reporting it, and ignores its own echo', async () => {
    const t = await mount('<p>One</p>');
    t.rerender('<p>Restored</p>');
    expect(t.editor().getHTML()).toBe('<p>Restored</p>');
    expect(t.onUpdate).not.toHaveBeenCalled();

    act(() => {
      t.editor().commands.insertContentAt(t.editor().state.doc.content.size - 1, ' text');
    });
    expect(t.onUpdate).toHaveBeenCalledWith('<p>Restored text</p>');
    const doc = t.editor().state.doc;
    t.rerender('<p>Restored text</p>');
    // The echo leaves the document (and so the cursor) alone.
    expect(t.editor().state.doc).toBe(doc);
    t.rerender('<p>Restored text</p>');
    expect(t.editor().state.doc).toBe(doc);
    expect(t.onUpdate).toHaveBeenCalledTimes(1);
  });

  it('a text taken from the host cannot be undone, nor can the edits made before it', async () => {
    const t = await mount('<p>Noon came.</p><p>Then dusk.</p>');
    act(() => {
      t.editor().commands.insertContentAt(t.editor().state.doc.content.size - 1, ' Late.');
    });
    expect(t.onUpdate).toHaveBeenLastCalledWith('<p>Noon came.</p><p>Then dusk. Late.</p>');
    t.rerender('<p>Noon came.</p><p>Then dusk. Late.</p>');
    // Read again after a split in another mode moved the second paragraph away.
    t.rerender('<p>Noon came.</p>');
    expect(t.editor().getHTML()).toBe('<p>Noon came.</p>');
    act(() => {
      t.editor().commands.insertContentAt(t.editor().state.doc.content.size - 1, ' X');
    });
    act(() => {
      t.editor().commands.undo();
    });
    expect(t.editor().getHTML()).toBe('<p>Noon came.</p>');
    act(() => {
      t.editor().commands.undo();
    });
    expect(t.editor().getHTML()).toBe('<p>Noon came.</p>');
    expect(t.onUpdate).toHaveBeenLastCalledWith('<p>Noon came.</p>');
  });
});
