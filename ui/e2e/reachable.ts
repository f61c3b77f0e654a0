// Whether the author can reach a control: its middle lies in the view, and a
// pointer put there lands on the control itself, not on something over it or on
// the box that clips it. Written as one page function, so the Chromium tests and
// the window's WebDriver tests run the same check.

/** In the page: the names of the controls for the selector that cannot be reached. */
export function unreachableControls(selector: string): string[] {
  const out: string[] = [];
  for (const el of Array.from(document.querySelectorAll(selector))) {
    const name =
      el.getAttribute('aria-label') || el.getAttribute('title') || el.textContent?.trim() || '?';
    const r = el.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const inView = r.width > 0 && x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
    const hit = inView ? document.elementFromPoint(x, y) : null;
    if (!hit || !el.contains(hit)) out.push(name);
  }
  return out;
}

/** The same check as a function body for WebDriver's script runner (selector in args[0]). */
export const unreachableControlsScript = `return (${unreachableControls.toString()})(args[0]);`;
