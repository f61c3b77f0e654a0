import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushBeforeClose, onBeforeClose } from './beforeClose';
import { invoke } from './bridge';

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
});
