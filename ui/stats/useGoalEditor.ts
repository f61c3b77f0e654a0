// The open/typed/busy state of a goal editor and its save and clear steps. A
// failed change keeps the editor open with what was typed.
import { useState, type KeyboardEvent } from 'react';
import { parseGoal } from './activity';

export interface GoalEditor {
  open: boolean;
  text: string;
  busy: boolean;
  setText(text: string): void;
  start(current: number | null): void;
  close(): void;
  save(): void;
  clear(): void;
}

export function useGoalEditor(
  store: (wordCount: number) => Promise<unknown>,
  remove: () => Promise<unknown>,
  onChanged: (wordCount: number | null) => void,
): GoalEditor {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);

  const run = async (action: () => Promise<unknown>, value: number | null) => {
    setBusy(true);
    try {
      await action();
      setOpen(false);
      onChanged(value);
    } catch {
      // The editor stays open with the typed value; nothing else is shown.
    } finally {
      setBusy(false);
    }
  };

  return {
    open,
    text,
    busy,
    setText,
    start(current) {
      setText(current === null ? '' : String(current));
      setOpen(true);
    },
    close() {
      setOpen(false);
    },
    save() {
      if (busy) return;
      const value = parseGoal(text);
      if (value === null) return;
      void run(() => store(value), value);
    },
    clear() {
      if (busy) return;
      void run(remove, null);
    },
  };
}

/** Enter saves, Escape closes. */
export function goalKeys(editor: GoalEditor) {
  return (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      editor.save();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      editor.close();
    }
  };
}
