// The moment a box on the board begins editing, before its editor exists: the
// box's own element takes the focus and holds every key pressed meanwhile, so
// none reaches the board, and hands them to the editor when it takes over.
// Until then the desktop shell is told they are not applied yet, so a click
// typed after them waits for them (see ui/shell/inputOrder.ts).
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ClipboardEvent,
  type KeyboardEvent,
} from 'react';
import { holdKeyReports } from '../shell/inputOrder';
import { heldKey, keepsDefault, type HeldKey } from './heldKeys';
import { reopenedBox } from './recordRenames';

export interface EditStart {
  /** Where the press that began editing was (the caret goes there), or null for the end. */
  point: { x: number; y: number } | null;
  /**
   * Ends the holding (once; later calls answer nothing held): the keys held so
   * far, and whether the box still has the focus (the author did not go elsewhere).
   */
  release: () => { keys: HeldKey[]; focused: boolean };
}

/** `editing`: whether the box is in edit mode; editing that ends before the editor is there drops what was held. */
export function useEditStart(editing: boolean) {
  const ref = useRef<HTMLDivElement>(null);
  const held = useRef<HeldKey[] | null>(null);
  const endReportHold = useRef(() => {});
  const [start, setStart] = useState<EditStart | null>(null);
  // Only an edit that ends drops the keys: at mount nothing is held yet, or a
  // box opening again after a renaming holds them already.
  const wasEditing = useRef(editing);
  useEffect(() => {
    if (wasEditing.current && !editing) {
      held.current = null;
      endReportHold.current();
    }
    wasEditing.current = editing;
  }, [editing]);

  const begin = useCallback((point: EditStart['point']): EditStart => {
    const keys: HeldKey[] = [];
    held.current = keys;
    endReportHold.current();
    const endHold = holdKeyReports();
    endReportHold.current = endHold;
    ref.current?.focus({ preventScroll: true });
    const made: EditStart = {
      point,
      release: () => {
        const mine = held.current === keys;
        if (mine) held.current = null;
        // The editor applies the keys in this same task, before any click behind them.
        endHold();
        const box = ref.current;
        const active = document.activeElement;
        return { keys: mine ? keys : [], focused: !!box && !!active && box.contains(active) };
      },
    };
    setStart(made);
    return made;
  }, []);

  // Only what is pressed on the box itself is held: once the editor has the
  // focus, its keys are its own.
  const onKeyDown = useCallback((e: KeyboardEvent) => {
    if (!held.current || e.target !== e.currentTarget) return;
    e.stopPropagation();
    const key = heldKey(e.nativeEvent);
    if (key) held.current.push(key);
    if (key || !keepsDefault(e.nativeEvent)) e.preventDefault();
  }, []);
  const onPaste = useCallback((e: ClipboardEvent) => {
    if (!held.current || e.target !== e.currentTarget) return;
    e.stopPropagation();
    e.preventDefault();
    const text = e.clipboardData.getData('text/plain');
    if (text) held.current.push({ paste: text });
  }, []);

  return { begin, start, catcher: { ref, tabIndex: -1, onKeyDown, onPaste } };
}

/**
 * A box that was open on its record when the record was renamed (its node is
 * drawn anew under the new id): it opens again before the next key can arrive,
 * its own element holding the keys pressed until its editor is there.
 */
export function useReopenAfterRename(
  key: string,
  begin: (point: EditStart['point']) => void,
  open: () => void,
) {
  const mount = useRef({ key, begin, open });
  useLayoutEffect(() => {
    const { key: boxKey, begin: hold, open: reopen } = mount.current;
    if (!reopenedBox(boxKey)) return;
    hold(null);
    reopen();
  }, []);
}
