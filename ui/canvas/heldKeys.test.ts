import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { afterEach, describe, expect, it } from 'vitest';
import { heldKey, keepsDefault, placeCaret, replayKeys, type HeldKey } from './heldKeys';

// The page's own paste event, which the test document lacks.
globalThis.ClipboardEvent ??= class extends Event {
  clipboardData = null;
} as unknown as typeof ClipboardEvent;

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(content: string) {
  editor = new Editor({
    element: document.createElement('div'),
    extensions: [StarterKit],
    content,
  });
  placeCaret(editor.view, null);
  return editor;
}

const press = (key: string, mods: Partial<Record<'shiftKey' | 'ctrlKey', boolean>> = {}) =>
  heldKey({
    key,
    shiftKey: false,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    isComposing: false,
    ...mods,
  })!;
const typed = (text: string) => [...text].map((c) => press(c));

describe('keys held before the editor is there', () => {
  it.each<[string, string, HeldKey[], string]>([
    ['typing goes after the text', '<p>Harbour</p>', typed(' lights'), '<p>Harbour lights</p>'],
    [
      'End then Backspace drops the last letter',
      '<p>Tide</p>',
      [press('End'), press('Backspace')],
      '<p>Tid</p>',
    ],
    ['Backspace takes a whole emoji', '<p>Sea🌊</p>', [press('Backspace')], '<p>Sea</p>'],
    [
      'Delete in front of an emoji takes it whole',
      '<p>🌊Sea</p>',
      [press('Home'), press('Delete')],
      '<p>Sea</p>',
    ],
    [
      'arrows move the caret',
      '<p>Harbour</p>',
      [press('ArrowLeft'), press('ArrowLeft'), press('Backspace')],
      '<p>Harbur</p>',
    ],
    [
      'Home then Delete takes the first letter',
      '<p>Harbour</p>',
      [press('Home'), press('Delete')],
      '<p>arbour</p>',
    ],
    [
      'Shift+Home selects to the start, then typing replaces it',
      '<p>Harbour</p>',
      [press('Home', { shiftKey: true }), ...typed('Quay')],
      '<p>Quay</p>',
    ],
    [
      'Enter starts a paragraph',
      '<p>Fog</p>',
      [press('Enter'), ...typed('Rain')],
      '<p>Fog</p><p>Rain</p>',
    ],
    [
      'Backspace at the start of a paragraph joins it to the one before',
      '<p>Fog</p><p>Rain</p>',
      [press('Home'), press('Backspace')],
      '<p>FogRain</p>',
    ],
    [
      'a shortcut of the editor applies',
      '<p>Fog</p>',
      [press('b', { ctrlKey: true }), ...typed('x')],
      '<p>Fog<strong>x</strong></p>',
    ],
    ['pasted text goes in', '<p>Fog</p>', [{ paste: ' and rain' }], '<p>Fog and rain</p>'],
  ])('%s', (_, content, keys, html) => {
    const e = open(content);
    expect(replayKeys(e.view, keys)).toBe(false);
    expect(e.getHTML()).toBe(html);
  });

  it('stops at Escape, which ends editing', () => {
    const e = open('<p>Fog</p>');
    expect(replayKeys(e.view, [...typed('!'), press('Escape'), ...typed('?')])).toBe(true);
    expect(e.getHTML()).toBe('<p>Fog!</p>');
  });

  it('holds text and editing keys, leaves the page its own keys', () => {
    const key = (k: string, ctrlKey = false) => ({
      key: k,
      shiftKey: false,
      ctrlKey,
      metaKey: false,
      altKey: false,
      isComposing: false,
    });
    expect(
      [key('a'), key('Backspace'), key('z', true), key('v', true), key('Tab'), key('F5')].map(
        (k) => [heldKey(k) !== null, keepsDefault(k)],
      ),
    ).toEqual([
      [true, false],
      [true, false],
      [true, false],
      [false, true],
      [false, false],
      [false, true],
    ]);
    expect(heldKey({ ...key('a'), isComposing: true })).toBeNull();
  });
});
