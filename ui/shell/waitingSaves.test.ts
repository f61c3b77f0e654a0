import { afterEach, describe, expect, test } from 'vitest';
import {
  addWaitingSave,
  awaitSend,
  hasWaitingSaves,
  leaveWhenSaved,
  saveWaiting,
} from './waitingSaves';

function deferred() {
  let resolve!: () => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<void>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('a send already on its way', () => {
  const removals: (() => void)[] = [];
  afterEach(() => {
    for (const remove of removals.splice(0)) remove();
  });

  test.each([
    ['answered', (d: ReturnType<typeof deferred>) => d.resolve()],
    ['failed', (d: ReturnType<typeof deferred>) => d.reject('no such scene')],
  ])('holds a move back until it has %s, and holds no reader back after', async (_, end) => {
    const send = deferred();
    awaitSend(send.promise).catch(() => {});
    expect(hasWaitingSaves()).toBe(true);
    let moved = false;
    leaveWhenSaved(() => (moved = true));
    let stored: boolean | null = null;
    void saveWaiting().then((answer) => (stored = answer));
    await settle();
    expect([moved, stored]).toEqual([false, null]);
    end(send);
    await settle();
    expect([moved, stored]).toEqual([true, true]);
    expect(hasWaitingSaves()).toBe(false);
  });

  test("a waiting save's refusal still refuses, once the sends have answered", async () => {
    const send = deferred();
    removals.push(addWaitingSave({ isWaiting: () => true, save: async () => false }));
    awaitSend(send.promise);
    let stored: boolean | null = null;
    void saveWaiting().then((answer) => (stored = answer));
    await settle();
    expect(stored).toBeNull();
    send.resolve();
    await settle();
    expect(stored).toBe(false);
  });
});
