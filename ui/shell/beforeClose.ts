// The last save when the window closes. The write mode tells this module which
// change is still waiting for its save timer; the native window calls
// window.__vesprelBeforeClose() before it closes and waits for the promise, so
// a change typed just before closing reaches the database. A page unload (a
// reload in the browser) sends it too, without waiting.
import type { SendOptions } from './bridge';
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

// Other views' saves that wait for a timer (the finalize layout) join the close.
const closeFlushers = new Set<() => Promise<void>>();

/** Adds a save to send when the window closes; answers the function that removes it. */
export function onBeforeClose(flush: () => Promise<void>): () => void {
  closeFlushers.add(flush);
  return () => closeFlushers.delete(flush);
}

/** Sends the waiting changes, if any, and resolves when their answers (or failures) are in. */
export function flushBeforeClose(options: SendOptions = {}): Promise<void> {
  takeTypedText();
  const record = waiting;
  waiting = null;
  const sends = [...closeFlushers].map((flush) => flush().catch(() => undefined));
  if (record) sends.push(flushPendingSceneSave(record, options));
  return Promise.all(sends).then(() => undefined);
}

export function installBeforeCloseHook(target: Window): void {
  target.__vesprelBeforeClose = () => flushBeforeClose();
  // Nothing waits for an unloading page: the send must outlive it.
  target.addEventListener('beforeunload', () => {
    void flushBeforeClose({ keepalive: true });
  });
}
