// The last save when the window closes. The write mode tells this module which
// change is still waiting for its save timer, and every other view or box that
// holds text or moves back for a moment (the board's fields, its layout, the
// finalize layout) adds a flush, and the board's notes and summaries hand over
// their typed text as every other flush takes it (waitingSaves); the native window
// calls window.__vesprelBeforeClose() before it closes (also for a stop signal)
// and waits for the promise, which settles once every command sent until then
// has answered, so what was on screen reaches the database. A page unload (a
// reload in the browser) sends the scene's change too, without waiting.
import { commandsAnswered, type SendOptions } from './bridge';
import { flushPendingSceneSave, type PendingSceneSave } from './commands';
import { takeTypedText } from './waitingSaves';

declare global {
  interface Window {
    __vesprelBeforeClose?: () => Promise<void>;
  }
}

let waiting: PendingSceneSave | null = null;

/** Names the change that waits for its save (null once it is saved). */
export function setPendingSceneSave(record: PendingSceneSave | null): void {
  waiting = record;
}

// Other views' saves that wait for a timer or an Enter join the close.
type CloseFlush = () => void | Promise<void>;
const closeFlushers = new Set<CloseFlush>();

/** Adds a save to send when the window closes; answers the function that removes it. */
export function onBeforeClose(flush: CloseFlush): () => void {
  closeFlushers.add(flush);
  return () => closeFlushers.delete(flush);
}

/** True while anything would be sent by flushBeforeClose. */
export function hasSavesBeforeClose(): boolean {
  return waiting !== null || closeFlushers.size > 0;
}

/** Sends the waiting changes, if any, and resolves when their answers (or failures) are in. */
export async function flushBeforeClose(options: SendOptions = {}): Promise<void> {
  takeTypedText();
  const record = waiting;
  waiting = null;
  const sends = [...closeFlushers].map(async (flush) => {
    try {
      await flush();
    } catch {
      // One failing save does not hold back the others.
    }
  });
  if (record) sends.push(flushPendingSceneSave(record, options));
  await Promise.all(sends);
  // A flush may hand its text on (a board box to the board) rather than answer
  // for the send itself; and a save sent just before the close is on its way too.
  await commandsAnswered();
}

export function installBeforeCloseHook(target: Window): void {
  target.__vesprelBeforeClose = () => flushBeforeClose();
  // Nothing waits for an unloading page: the send must outlive it.
  target.addEventListener('beforeunload', () => {
    void flushBeforeClose({ keepalive: true });
  });
}
