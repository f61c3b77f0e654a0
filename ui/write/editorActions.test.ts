import { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import type { Editor as ReactEditor } from '@tiptap/react';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bubbleShows } from './EditorBubbleMenu';
import { toolbarGroups, type EditorAction } from './editorActions';
import { sceneExtensions } from './sceneExtensions';

let editor: Editor | null = null;
function open(content: string, from: number, to = from): ReactEditor {
  editor = new Editor({ extensions: sceneExtensions(), content });
  editor.commands.setTextSelection({ from, to });
  return editor as unknown as ReactEditor;
}
afterEach(() => {
  editor?.destroy();
  vi.unstubAllGlobals();
});

const action = (label: string): EditorAction => {
  const found = toolbarGroups.flat().find((a) => a.label === label);
  if (!found) throw new Error(label);
  return found;
};

describe('toolbar actions', () => {
  // The footnote asks in the page's own dialog; the answer is given as an author would.
  async function answerFootnote(e: ReactEditor, answer: (field: HTMLInputElement) => void) {
    action('Footnote').run(e);
    const field = await screen.findByLabelText('Footnote text:');
    expect(screen.getByRole('dialog', { name: 'Footnote' })).toBeTruthy();
    answer(field as HTMLInputElement);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    // The answer is applied once the dialog's promise has settled.
    await Promise.resolve();
  }
  const typeIn = (field: HTMLInputElement, text: string) =>
    fireEvent.change(field, { target: { value: text } });

  it.each([
    ['Escape', (f: HTMLInputElement) => (typeIn(f, 'x'), fireEvent.keyDown(f, { key: 'Escape' }))],
    [
      'Cancel',
      (f: HTMLInputElement) => (typeIn(f, 'x'), fireEvent.click(screen.getByText('Cancel'))),
    ],
    ['OK with nothing typed', () => fireEvent.click(screen.getByText('OK'))],
  ])('inserts no footnote on %s', async (_how, answer) => {
    const e = open('<p>ab</p>', 2);
    await answerFootnote(e, answer);
    expect(e.getHTML()).toBe('<p>ab</p>');
  });

  it('inserts a footnote with the text answered by Enter, where the caret was', async () => {
    const e = open('<p>ab</p>', 2);
    await answerFootnote(e, (f) => {
      typeIn(f, 'A note');
      fireEvent.submit(f.form!);
    });
    expect(e.getHTML()).toMatch(
      /^<p>a<sup data-footnote-id="fn-[^"]+" data-footnote-text="A note"/,
    );
  });

  it('leaves the page running while it asks: no browser prompt is used', async () => {
    const prompt = vi.fn(() => 'never');
    vi.stubGlobal('prompt', prompt);
    const e = open('<p>ab</p>', 2);
    await answerFootnote(e, (f) => fireEvent.keyDown(f, { key: 'Escape' }));
    expect(prompt).not.toHaveBeenCalled();
  });

  // Keys typed the moment Footnote is clicked go into the dialog's field; cancelled,
  // the focus goes back to the field the author was typing in.
  it('has its field focused at once, and gives the focus back on Cancel', async () => {
    const title = document.body.appendChild(document.createElement('input'));
    title.focus();
    const e = open('<p>ab</p>', 2);
    action('Footnote').run(e);
    expect(document.activeElement?.id).toBe('vc-text-prompt');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await Promise.resolve();
    expect(document.activeElement).toBe(title);
    title.remove();
  });

  it('clears formatting to plain paragraphs and shows each state as active', () => {
    const e = open('<h2><strong>Big</strong> <em>words</em></h2>', 1, 10);
    expect(action('Heading 2').isActive(e)).toBe(true);
    expect(action('Bold').isActive(e)).toBe(false);
    action('Clear Formatting').run(e);
    expect(e.getHTML()).toBe('<p>Big words</p><p></p>');
    action('Callout Box').run(e);
    expect(action('Callout Box').isActive(e)).toBe(true);
    action('Align Center').run(e);
    expect(action('Align Center').isActive(e)).toBe(true);
  });

  it('offers every toolbar label once, in its groups', () => {
    expect(toolbarGroups.map((g) => g.map((a) => a.label))).toEqual([
      ['Bold', 'Italic', 'Underline', 'Strikethrough'],
      ['Heading 1', 'Heading 2', 'Heading 3'],
      ['Bullet List', 'Ordered List', 'Blockquote'],
      ['Align Left', 'Align Center', 'Align Right'],
      ['Highlight', 'Clear Formatting'],
      ['Page Break (⌘↵)'],
      ['Footnote', 'Callout Box'],
    ]);
  });
});

describe('bubble menu', () => {
  it('shows over selected text only', () => {
    const e = open('<p>some text</p><div data-page-break="true"></div><p>more</p>', 1, 5);
    const doc = e.state.doc;
    expect(bubbleShows(TextSelection.create(doc, 1, 5))).toBe(true);
    expect(bubbleShows(TextSelection.create(doc, 3))).toBe(false);
    expect(bubbleShows(NodeSelection.create(doc, 11))).toBe(false);
  });
});
