// A one-line field that replaces a card's text while it is edited: Enter or
// leaving commits, Escape cancels, and the window's close commits.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { onBeforeClose } from '../shell/beforeClose';

export interface InlineFieldProps {
  initial: string;
  placeholder?: string;
  className?: string;
  style?: CSSProperties;
  onCommit: (text: string) => void;
  onCancel: () => void;
}

export function InlineField({
  initial,
  placeholder,
  className,
  style,
  onCommit,
  onCancel,
}: InlineFieldProps) {
  const [text, setText] = useState(initial);
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  // Focused as it is put in the page, before the next key press can reach the
  // board (where Backspace deletes the selected card).
  useLayoutEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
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
      }}
    />
  );
}
