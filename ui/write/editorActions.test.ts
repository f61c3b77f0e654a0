import { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import type { Editor as ReactEditor } from '@tiptap/react';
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
  it.each([
    [null, '<p>ab</p>'],
    ['', '<p>ab</p>'],
  ])('inserts no footnote when the prompt answers %j', (answer, html) => {
    vi.stubGlobal(
      'prompt',
      vi.fn(() => answer),
    );
    const e = open('<p>ab</p>', 2);
    action('Footnote').run(e);
    expect(window.prompt).toHaveBeenCalledWith('Footnote text:');
    expect(e.getHTML()).toBe(html);
  });

  it('inserts a footnote with the answered text', () => {
    vi.stubGlobal(
      'prompt',
      vi.fn(() => 'A note'),
    );
    const e = open('<p>ab</p>', 2);
    action('Footnote').run(e);
    expect(e.getHTML()).toMatch(
      /^<p>a<sup data-footnote-id="fn-[^"]+" data-footnote-text="A note"/,
    );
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
