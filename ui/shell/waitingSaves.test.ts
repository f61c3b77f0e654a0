import { afterEach, describe, expect, test } from 'vitest';
import {
  abandonWaitingSaves,
  addTypedText,
  addWaitingSave,
  awaitSend,
  installLeaveGuard,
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

describe('a waiting save', () => {
  const removals: (() => void)[] = [];
  afterEach(() => {
    for (const remove of removals.splice(0)) remove();
  });

  test.each([
    ['refuses', async () => false],
    ['fails', async (): Promise<boolean> => Promise.reject(new Error('disk full'))],
  ])('that %s keeps the author where the words are shown', async (_, save) => {
    removals.push(addWaitingSave({ isWaiting: () => true, save }));
    let moved = false;
    leaveWhenSaved(() => (moved = true));
    expect(await saveWaiting()).toBe(false);
    await settle();
    expect(moved).toBe(false);
  });

  test('is sent only while it waits, and the move follows its store', async () => {
    const sent: string[] = [];
    const store = deferred();
    removals.push(
      addWaitingSave({ isWaiting: () => false, save: async () => !!sent.push('idle') }),
      addWaitingSave({
        isWaiting: () => true,
        save: () => (sent.push('typed'), store.promise.then(() => true)),
      }),
    );
    let moved = false;
    leaveWhenSaved(() => (moved = true));
    await settle();
    expect([sent, moved]).toEqual([['typed'], false]);
    store.resolve();
    await settle();
    expect(moved).toBe(true);
  });

  test("takes an editor's last keys before asking what waits", async () => {
    let typed = '';
    let stored = '';
    let held = 'the last words';
    removals.push(
      addWaitingSave({ isWaiting: () => typed !== stored, save: async () => !!(stored = typed) }),
      addTypedText(() => {
        typed += held;
        held = '';
      }),
    );
    expect(hasWaitingSaves()).toBe(true);
    held = ' and more';
    expect(await saveWaiting()).toBe(true);
    expect(stored).toBe('the last words and more');
  });

  test("is abandoned only after the closing screens' own last sends of the same task", async () => {
    let abandoned = false;
    const sends: boolean[] = [];
    removals.push(
      addWaitingSave({
        isWaiting: () => true,
        save: async () => !!sends.push(abandoned),
        abandon: () => (abandoned = true),
      }),
    );
    abandonWaitingSaves();
    void saveWaiting();
    await settle();
    expect([sends, abandoned]).toEqual([[false], true]);
  });
});

describe('the back and forward buttons', () => {
  const removals: (() => void)[] = [];
  afterEach(() => {
    for (const remove of removals.splice(0)) remove();
  });

  // A window as the guard sees it, with the router listening after the guard.
  function browser() {
    const target = new EventTarget() as EventTarget & {
      history: { state: unknown; go: (n: number) => void };
    };
    const went: number[] = [];
    target.history = { state: { at: 'dashboard' }, go: (n) => went.push(n) };
    installLeaveGuard(target as unknown as Window);
    const heard: unknown[] = [];
    target.addEventListener('popstate', (event) => heard.push((event as PopStateEvent).state));
    const press = () =>
      target.dispatchEvent(new PopStateEvent('popstate', { state: target.history.state }));
    return { went, heard, press };
  }

  test('let a move through at once while nothing waits', () => {
    const { went, heard, press } = browser();
    press();
    expect([heard, went]).toEqual([[{ at: 'dashboard' }], []]);
  });

  test('hold a move until the waiting words are stored, then let it through once', async () => {
    const store = deferred();
    removals.push(
      addWaitingSave({ isWaiting: () => true, save: () => store.promise.then(() => true) }),
    );
    const { went, heard, press } = browser();
    press();
    await settle();
    expect(heard).toEqual([]);
    store.resolve();
    await settle();
    expect([heard, went]).toEqual([[{ at: 'dashboard' }], []]);
  });

  test('undo the move when the words cannot be stored, and keep the router from hearing the way back', async () => {
    removals.push(addWaitingSave({ isWaiting: () => true, save: async () => false }));
    const { went, heard, press } = browser();
    press();
    await settle();
    expect(went).toEqual([1]);
    press(); // the browser's answer to going forward again
    await settle();
    expect(heard).toEqual([]);
  });
});
