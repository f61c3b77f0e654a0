// The keys typed while a dialog is open are its own. The views behind it listen
// on the whole page (the board deletes its selected card on a Backspace and
// undoes on Ctrl+Z; Write opens another scene on Ctrl+Shift+]), so the dialog
// takes the focus as it opens, a click on a part of it that is no field keeps
// the focus on it rather than on the page, no key goes on past it, and Tab goes
// round its own fields (past the last one the browser would take the focus to
// the page behind, whose first button a Space then presses).
import { useLayoutEffect, useRef, type KeyboardEvent } from 'react';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), ' +
  'select:not([disabled]), textarea:not([disabled]), [contenteditable="true"], ' +
  '[tabindex]:not([tabindex="-1"])';

function tabStops(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.getClientRects().length > 0,
  );
}

/** Keeps Tab and Shift+Tab among the dialog's own fields. */
function keepTabInside(box: HTMLElement, e: KeyboardEvent): void {
  if (e.key !== 'Tab' || e.ctrlKey || e.altKey || e.metaKey) return;
  const stops = tabStops(box);
  const at = stops.indexOf(document.activeElement as HTMLElement);
  if (stops.length === 0) {
    e.preventDefault();
    return;
  }
  if (e.shiftKey && at <= 0) {
    e.preventDefault();
    stops[stops.length - 1].focus();
  } else if (!e.shiftKey && (at === -1 || at === stops.length - 1)) {
    e.preventDefault();
    stops[0].focus();
  }
}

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
    onKeyDown: (e: KeyboardEvent<HTMLDivElement>) => {
      if (ref.current) keepTabInside(ref.current, e);
      e.stopPropagation();
    },
  };
}
