// A one-line field that replaces a card's text while it is edited: Enter or
// leaving commits, Escape cancels, and the window's close commits.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { onBeforeClose } from '../shell/beforeClose';
import { registerOpenBox, reopenedBox } from './recordRenames';

export interface InlineFieldProps {
  initial: string;
  placeholder?: string;
  className?: string;
  style?: CSSProperties;
  onCommit: (text: string) => void;
  onCancel: () => void;
  /**
   * "<field>:<record id>" for a field on a record whose id may change (one made
   * on the board, its create not yet answered): the field drawn anew under the
   * new id takes over what was typed and the caret.
   */
  boxKey?: string;
}

/** Whether a field on the record was open when the record was renamed: it opens again. */
export const fieldReopened = (boxKey: string) => reopenedBox(boxKey) !== null;

export function InlineField({
  initial,
  placeholder,
  className,
  style,
  onCommit,
  onCancel,
  boxKey,
}: InlineFieldProps) {
  const [reopened] = useState(() => (boxKey ? reopenedBox(boxKey) : null));
  const [text, setText] = useState(() =>
    typeof reopened?.content === 'string' ? reopened.content : initial,
  );
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  // Focused as it is put in the page, before the next key press can reach the
  // board (where Backspace deletes the selected card).
  useLayoutEffect(() => {
    const input = ref.current;
    if (!input) return;
    input.focus();
    const at = reopened?.selection;
    if (at) input.setSelectionRange(at.from, at.to);
    else input.select();
  }, [reopened]);
  // The field drawn anew for the renamed record reads this one in the task that
  // removes it, so no key falls between the two.
  useLayoutEffect(() => {
    if (!boxKey) return;
    return registerOpenBox(boxKey, {
      flush: () => {},
      selection: () => {
        const input = ref.current;
        return input ? { from: input.selectionStart ?? 0, to: input.selectionEnd ?? 0 } : null;
      },
      content: () => ref.current?.value ?? null,
    });
  }, [boxKey]);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) onCommit(text);
    else onCancel();
  };
  const finishRef = useRef(finish);
  useEffect(() => {
    finishRef.current = finish;
  });
  useEffect(() => onBeforeClose(() => finishRef.current(true)), []);
  return (
    <input
      ref={ref}
      className={`inline-field nodrag ${className ?? ''}`}
      style={style}
      value={text}
      placeholder={placeholder}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => finish(true)}
      onMouseDown={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') finish(true);
        else if (e.key === 'Escape') finish(false);
        // Tab took the focus to the card's Add scene button, where the Space of
        // the words typed next made a scene each, and a Backspace went to the
        // board and deleted the selected card.
        else if (e.key === 'Tab') e.preventDefault();
      }}
    />
  );
}
