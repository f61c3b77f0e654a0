import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  flushBeforeClose,
  hasSavesBeforeClose,
  installBeforeCloseHook,
  onBeforeClose,
  setPendingSceneSave,
} from './beforeClose';
import { invoke } from './bridge';
import { addTypedText } from './waitingSaves';

afterEach(() => vi.unstubAllGlobals());

/** A fetch whose answers come only when the test lets them. */
function heldAnswers() {
  const waiting: (() => void)[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(
      () => new Promise<Response>((resolve) => waiting.push(() => resolve(new Response('null')))),
    ),
  );
  return waiting;
}

describe('flushBeforeClose', () => {
  it('waits for the commands a flush sends without answering for them, and for those already on their way', async () => {
    const answers = heldAnswers();
    void invoke('update_scene', { id: 's1' });
    // A board box hands its text to the board, which sends it: the flush itself returns nothing.
    const remove = onBeforeClose(() => {
      void invoke('update_note', { id: 'n1' });
    });
    let done = false;
    const closing = flushBeforeClose().then(() => {
      done = true;
    });
    await vi.waitFor(() => expect(answers).toHaveLength(2));
    answers[1]();
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(done).toBe(false);
    answers[0]();
    await closing;
    expect(done).toBe(true);
    remove();
  });

  it('does not wait for a failed command, nor let a failing flush hold back the others', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('"disk full"', { status: 400 })),
    );
    const sent = vi.fn();
    const removeFailing = onBeforeClose(() => {
      throw new Error('gone');
    });
    const removeSending = onBeforeClose(() => {
      sent();
      void invoke('update_frame', { id: 'f1' }).catch(() => undefined);
    });
    await expect(flushBeforeClose()).resolves.toBeUndefined();
    expect(sent).toHaveBeenCalledOnce();
    removeFailing();
    removeSending();
  });

  it("sends the write mode's change once, with the keys its editor still held", async () => {
    const fetched = vi.fn(async (..._: [string, RequestInit]) => new Response('null'));
    vi.stubGlobal('fetch', fetched);
    // The editor hands its newest text to the autosave only when asked.
    const removeTaker = addTypedText(() =>
      setPendingSceneSave({ sceneId: 's1', title: ' Inn ', content: '<p>the last words</p>' }),
    );
    await flushBeforeClose();
    removeTaker();
    await flushBeforeClose();
    expect(
      fetched.mock.calls.map(([address, init]) => [address, JSON.parse(String(init.body))]),
    ).toEqual([
      ['/ipc/update_scene', { id: 's1', title: 'Inn', content: '<p>the last words</p>' }],
    ]);
    expect(hasSavesBeforeClose()).toBe(false);
  });

  it("waits for a flush's own store, and counts its flush among the saves to make", async () => {
    let store!: () => void;
    const remove = onBeforeClose(() => new Promise<void>((resolve) => (store = resolve)));
    expect(hasSavesBeforeClose()).toBe(true);
    let done = false;
    const closing = flushBeforeClose().then(() => (done = true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(done).toBe(false);
    store();
    await closing;
    remove();
    expect(hasSavesBeforeClose()).toBe(false);
  });

  it('sends the waiting change as a page unloads, as a send that may outlive the page', async () => {
    const fetched = vi.fn(async (..._: [string, RequestInit]) => new Response('null'));
    vi.stubGlobal('fetch', fetched);
    const page = new EventTarget() as unknown as Window;
    installBeforeCloseHook(page);
    setPendingSceneSave({ sceneId: 's1', perspectiveId: 'v1', title: 'Seen', content: '<p>x</p>' });
    page.dispatchEvent(new Event('beforeunload'));
    await vi.waitFor(() => expect(fetched).toHaveBeenCalledOnce());
    const [address, init] = fetched.mock.calls[0];
    expect([address, init.keepalive]).toEqual(['/ipc/update_perspective', true]);
  });
});
