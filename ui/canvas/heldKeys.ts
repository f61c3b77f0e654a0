// Keys pressed after a box on the board began editing and before its editor
// took the focus. The box holds them (the board never sees them, so Backspace
// cannot delete the card or note) and the editor applies them, in order, once
// it is there, as it would have applied them itself.
import { Selection, TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

export type HeldKey =
  | { text: string }
  | { paste: string }
  | { key: string; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean; altKey: boolean };

type KeyPress = Pick<
  KeyboardEvent,
  'key' | 'shiftKey' | 'ctrlKey' | 'metaKey' | 'altKey' | 'isComposing'
>;

// What the editor does on its own, or what is done for it below.
const EDITING_KEYS = new Set([
  'Backspace',
  'Delete',
  'Enter',
  'Escape',
  'Home',
  'End',
  'ArrowLeft',
  'ArrowRight',
]);

/** What a key pressed before the editor is there becomes: held for it, or dropped. */
export function heldKey(e: KeyPress): HeldKey | null {
  if (e.isComposing) return null;
  const mod = e.ctrlKey || e.metaKey;
  if ([...e.key].length === 1) {
    if (!mod) return { text: e.key };
    // A paste arrives as its own event, with the text.
    if (e.key.toLowerCase() === 'v') return null;
  } else if (!EDITING_KEYS.has(e.key)) return null;
  const { key, shiftKey, ctrlKey, metaKey, altKey } = e;
  return { key, shiftKey, ctrlKey, metaKey, altKey };
}

/** Whether the page keeps its own action for a key the box does not hold. */
export function keepsDefault(e: KeyPress): boolean {
  return (
    /^F\d+$/.test(e.key) ||
    ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'].includes(e.key) ||
    ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'v')
  );
}

function insertText(view: EditorView, text: string) {
  const { from, to } = view.state.selection;
  const deflt = () => view.state.tr.insertText(text, from, to);
  if (view.someProp('handleTextInput', (f) => f(view, from, to, text, deflt))) return;
  view.dispatch(deflt());
}

// The length of the last (or first) character, so a surrogate pair goes as one.
const lastCharLength = (text: string) => [...text].pop()?.length ?? 1;
const firstCharLength = (text: string) => [...text][0]?.length ?? 1;

// What the browser itself does for these keys in an editable text, which the
// editor leaves to it: delete one character, move the caret.
function browserKey(view: EditorView, key: string, shift: boolean) {
  const { state } = view;
  const sel = state.selection;
  const { doc } = state;
  if (key === 'Backspace' || key === 'Delete') {
    if (!sel.empty) return view.dispatch(state.tr.deleteSelection());
    const $at = sel.$from;
    const near = key === 'Backspace' ? $at.nodeBefore : $at.nodeAfter;
    if (!near) return;
    const size = near.isText
      ? key === 'Backspace'
        ? lastCharLength(near.text!)
        : firstCharLength(near.text!)
      : near.nodeSize;
    const from = key === 'Backspace' ? $at.pos - size : $at.pos;
    return view.dispatch(state.tr.delete(from, from + size));
  }
  let head: Selection;
  const $head = sel.$head;
  if (key === 'Home') head = TextSelection.create(doc, $head.start());
  else if (key === 'End') head = TextSelection.create(doc, $head.end());
  else if (!shift && !sel.empty)
    head = TextSelection.create(doc, key === 'ArrowLeft' ? sel.from : sel.to);
  else {
    const dir = key === 'ArrowLeft' ? -1 : 1;
    const pos = Math.min(Math.max($head.pos + dir, 0), doc.content.size);
    head = Selection.near(doc.resolve(pos), dir);
  }
  const next = shift ? TextSelection.create(doc, sel.anchor, head.head) : head;
  view.dispatch(state.tr.setSelection(next).scrollIntoView());
}

/**
 * Applies held keys to the editor in order. Answers whether Escape was among
 * them: it ends editing, and what came after it is dropped.
 */
export function replayKeys(view: EditorView, keys: HeldKey[]): boolean {
  for (const held of keys) {
    if ('text' in held) insertText(view, held.text);
    else if ('paste' in held) view.pasteText(held.paste);
    else if (held.key === 'Escape') return true;
    else {
      const event = new KeyboardEvent('keydown', held);
      if (view.someProp('handleKeyDown', (f) => f(view, event))) continue;
      if (!held.ctrlKey && !held.metaKey && !held.altKey) browserKey(view, held.key, held.shiftKey);
    }
  }
  return false;
}

/** The caret where the press that began editing was, or at the end of the text. */
export function placeCaret(view: EditorView, point: { x: number; y: number } | null) {
  const { doc } = view.state;
  const found = point ? view.posAtCoords({ left: point.x, top: point.y }) : null;
  const sel = found ? Selection.near(doc.resolve(found.pos)) : Selection.atEnd(doc);
  view.dispatch(view.state.tr.setSelection(sel).scrollIntoView());
}
