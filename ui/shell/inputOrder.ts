// The page's half of the order of keys and clicks in the desktop window.
//
// WebKitGTK hands keys and clicks to the page through two queues that do not
// wait for each other, so a click can overtake keys typed before it (and keys
// the click before them). The shell holds a click until the page has reported
// every key typed before it, and a key until the clicks before it are reported.
// This module sends those reports: one for each key as it comes (first thing,
// before the page's own handlers), one for each mouse button let go. A key
// taken in by a box whose editor is still on its way is not applied yet: its
// report waits until the editor has it (`holdKeyReports`), so a click typed
// after it cannot end the editing first and lose it.
//
// In a browser (the test mode) there is no shell to report to, and nothing is sent.

interface ReportChannel {
  postMessage(lane: 'key' | 'pointer' | 'wait'): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { vesprelInput?: ReportChannel } };
    /** The shell's question, when reports are long in coming: are keys held back? */
    vesprelInputHeld?: () => boolean;
  }
}

// A hold the editor never ends (a box gone before its editor came) lets its
// keys go after this long; meanwhile the shell is told the page is not lost.
// Only time the page is free to count counts: a page slow to bring the editor
// (one busy CPU) has not lost it.
const longestHoldMs = 10_000;
const stillHereMs = 500;
const longestHoldBeats = longestHoldMs / stillHereMs;

let channel: ReportChannel | null = null;
let holds = 0;
let heldKeys = 0;
let stillHere: ReturnType<typeof setInterval> | null = null;
const holdEnds = new Map<() => void, number>();

function sendHeldKeys() {
  if (stillHere) clearInterval(stillHere);
  stillHere = null;
  for (; heldKeys > 0; heldKeys--) channel?.postMessage('key');
}

// Beats that a busy page missed come as one.
function beat() {
  channel?.postMessage('wait');
  for (const [end, left] of [...holdEnds]) {
    if (left <= 1) end();
    else holdEnds.set(end, left - 1);
  }
}

/** Starts the reports, when the page runs in the desktop window. */
export function installInputReports(target: Window): void {
  channel = target.webkit?.messageHandlers?.vesprelInput ?? null;
  if (!channel) return;
  const reports = channel;
  target.vesprelInputHeld = () => holds > 0;
  target.addEventListener(
    'keydown',
    () => {
      if (holds > 0) heldKeys++;
      else reports.postMessage('key');
    },
    true,
  );
  target.addEventListener(
    'pointerup',
    (e) => {
      if (e.pointerType === 'mouse') reports.postMessage('pointer');
    },
    true,
  );
}

/**
 * Keys from now on are taken in but not yet applied: their reports wait until
 * the function answered is called (once the keys are applied or dropped).
 */
export function holdKeyReports(): () => void {
  holds++;
  if (!stillHere) stillHere = setInterval(beat, stillHereMs);
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    holdEnds.delete(end);
    holds--;
    if (holds === 0) sendHeldKeys();
  };
  holdEnds.set(end, longestHoldBeats);
  return end;
}
