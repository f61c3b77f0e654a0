import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { afterEach, expect, it } from 'vitest';
import { TextColor } from './textColorMark';

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

// jsdom writes a style set through the CSS object model with a closing semicolon.
it.each([
  [
    '<p><span style="color: #C17070">a</span></p>',
    '<p><span style="color: rgb(193, 112, 112);">a</span></p>',
  ],
  ['<p><span style="color: red">a</span></p>', '<p><span style="color: red;">a</span></p>'],
  ['<p><span style="color: var(--x)">a</span></p>', '<p>a</p>'],
  [
    '<p><span style="color: red; background-image: url(http://example.test/y.png)">a</span></p>',
    '<p><span style="color: red;">a</span></p>',
  ],
])('keeps only a colour of %j', (stored, written) => {
  editor = new Editor({ extensions: [StarterKit, TextColor], content: stored });
  expect(editor.getHTML()).toBe(written);
});

it('writes no colour mark whose colour is not a colour', () => {
  editor = new Editor({ extensions: [StarterKit, TextColor], content: '<p>a</p>' });
  editor.commands.selectAll();
  editor.commands.setMark('textColor', { color: 'red; background-image: url(x)' });
  expect(editor.getHTML()).toBe('<p><span>a</span></p>');
});
