import { Editor } from '@tiptap/core';
import { afterEach, expect, it } from 'vitest';
import { sceneExtensions } from './sceneExtensions';

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

/** Types one character at a time, as the keyboard would, so the input rules run. */
function typed(text: string): string {
  editor = new Editor({ extensions: sceneExtensions(), content: '<p></p>' });
  const view = editor.view;
  for (const ch of text) {
    const { from, to } = view.state.selection;
    const handled = view.someProp('handleTextInput', (f) =>
      f(view, from, to, ch, () => view.state.tr),
    );
    if (!handled) view.dispatch(view.state.tr.insertText(ch, from, to));
  }
  return editor.getText();
}

it.each([
  ['wait--no', 'wait\u2014no'],
  ['so...', 'so\u2026'],
  ['"Hi," she said', '\u201CHi,\u201D she said'],
  ["it's 'odd'", 'it\u2019s \u2018odd\u2019'],
  ['a -> b <- c', 'a \u2192 b \u2190 c'],
  ['<<x>>', '\u00ABx\u00BB'],
  ['1/2 cup', '\u00BD cup'],
  ['3x4', '3\u00D74'],
  ['(c) (tm) (r)', '\u00A9 \u2122 \u00AE'],
  ['+/- !=', '\u00B1 \u2260'],
  ['x^2 y^3', 'x\u00B2 y\u00B3'],
])('replaces %j as typed', (input, output) => {
  expect(typed(input)).toBe(output);
});
