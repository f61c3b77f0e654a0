// The keys typed while a dialog is open are its own. The views behind it listen
// on the whole page (the board deletes its selected card on a Backspace and
// undoes on Ctrl+Z; Write opens another scene on Ctrl+Shift+]), so the dialog
// takes the focus as it opens, a click on a part of it that is no field keeps
// the focus on it rather than on the page, and no key goes on past it.
import { useLayoutEffect, useRef } from 'react';

/** The props of a dialog's outermost element (its backdrop). */
export function useDialogKeys() {
  const ref = useRef<HTMLDivElement>(null);
  // After every drawing: a dialog drawn only once its record is read, or shown
  // by a component that stays in the page while closed, takes it when it shows.
  useLayoutEffect(() => {
    const box = ref.current;
    if (box && !box.contains(document.activeElement)) box.focus({ preventScroll: true });
  });
  return {
    ref,
    tabIndex: -1,
    onKeyDown: (e: { stopPropagation: () => void }) => e.stopPropagation(),
  };
}
