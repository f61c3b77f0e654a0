// The last save when the window closes. The write mode tells this module which
// change is still waiting for its save timer; the native window calls
// window.__vesprelBeforeClose() before it closes and waits for the promise, so
// a change typed just before closing reaches the database. A page unload (a
// reload in the browser) sends it too, without waiting.
import type { SendOptions } from './bridge';
import { flushPendingSceneSave, type PendingSceneSave } from './commands';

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

/** Sends the waiting change, if any, and resolves when its answer (or failure) is in. */
export function flushBeforeClose(options: SendOptions = {}): Promise<void> {
  const record = waiting;
  waiting = null;
  return record ? flushPendingSceneSave(record, options) : Promise.resolve();
}

export function installBeforeCloseHook(target: Window): void {
  target.__vesprelBeforeClose = () => flushBeforeClose();
  // Nothing waits for an unloading page: the send must outlive it.
  target.addEventListener('beforeunload', () => {
    void flushBeforeClose({ keepalive: true });
  });
}
