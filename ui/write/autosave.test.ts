import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AutosaveController, type SaveStatus, type ScenePair } from './autosave';

interface Call {
  pair: ScenePair;
  resolve: () => void;
  reject: () => void;
}

function setup(options: { canSave?: boolean; auto?: 'ok' | 'fail' | 'manual' } = {}) {
  const calls: Call[] = [];
  const statuses: SaveStatus[] = [];
  const pendings: (ScenePair | null)[] = [];
  let mode = options.auto ?? 'ok';
  const send = vi.fn((pair: ScenePair) => {
    return new Promise<unknown>((resolve, reject) => {
      calls.push({ pair, resolve: () => resolve(null), reject: () => reject('db down') });
      if (mode === 'ok') resolve(null);
      if (mode === 'fail') reject('error returned from database: (code: 1) nope');
    });
  });
  const autosave = new AutosaveController({
    send,
    canSave: options.canSave ?? true,
    onStatus: (s) => statuses.push(s),
    onPending: (p) => pendings.push(p),
  });
  return {
    autosave,
    send,
    calls,
    statuses,
    pendings,
    sent: () => calls.map((c) => c.pair),
    setMode: (m: 'ok' | 'fail' | 'manual') => (mode = m),
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('autosave', () => {
  it('saves 2500 ms after the last change, trimmed, and shows each status', async () => {
    const t = setup();
    t.autosave.change('  Title ', '<p>a</p>');
    await vi.advanceTimersByTimeAsync(2000);
    t.autosave.change('  Title ', '<p>ab</p>');
    await vi.advanceTimersByTimeAsync(2499);
    expect(t.send).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(t.sent()).toEqual([{ title: 'Title', content: '<p>ab</p>' }]);
    expect(t.statuses).toEqual(['unsaved', 'saving', 'saved']);
    expect(t.pendings.at(-1)).toBeNull();
    expect(t.autosave.isDirty()).toBe(false);
  });

  it('skips an unchanged pair only once something was saved', async () => {
    const t = setup();
    t.autosave.change('T', 'x');
    t.autosave.change('T', 'orig');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.send).toHaveBeenCalledTimes(1);
    t.autosave.change('T', 'changed');
    t.autosave.change('T', 'orig');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.send).toHaveBeenCalledTimes(1);
    expect(t.autosave.getStatus()).toBe('saved');
    // A blank added to the title is a change, sent with the same trimmed title.
    t.autosave.change('T ', 'orig');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.sent()).toEqual([
      { title: 'T', content: 'orig' },
      { title: 'T', content: 'orig' },
    ]);
  });

  it('retries every 5000 ms with the newest text until a save succeeds', async () => {
    const t = setup({ auto: 'fail' });
    t.autosave.change('T', 'one');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.autosave.getStatus()).toBe('error');
    await vi.advanceTimersByTimeAsync(4999);
    expect(t.send).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.send).toHaveBeenCalledTimes(2);
    // A new change replaces the retry by its own debounce timer.
    t.autosave.change('T', 'one two');
    expect(t.autosave.getStatus()).toBe('unsaved');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.send).toHaveBeenCalledTimes(3);
    expect(t.pendings.at(-1)).toEqual({ title: 'T', content: 'one two' });
    t.setMode('ok');
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.sent().map((p) => p.content)).toEqual(['one', 'one', 'one two', 'one two']);
    expect(t.autosave.getStatus()).toBe('saved');
    expect(t.pendings.at(-1)).toBeNull();
    await vi.advanceTimersByTimeAsync(60000);
    expect(t.send).toHaveBeenCalledTimes(4);
  });

  it('keeps one save in flight and then sends the newest text', async () => {
    const t = setup({ auto: 'manual' });
    t.autosave.change('T', 'old');
    await vi.advanceTimersByTimeAsync(2500);
    expect(t.calls).toHaveLength(1);
    t.autosave.change('T', 'newer');
    await vi.advanceTimersByTimeAsync(2500);
    t.autosave.change('T', 'newest');
    await vi.advanceTimersByTimeAsync(2500);
    // Both timers fired while the first save was unanswered: nothing overlaps.
    expect(t.calls).toHaveLength(1);
    t.calls[0].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.autosave.getStatus()).toBe('saving');
    expect(t.calls.map((c) => c.pair.content)).toEqual(['old', 'newest']);
    t.calls[1].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.calls).toHaveLength(2);
    expect(t.autosave.getStatus()).toBe('saved');
  });

  it('does not show saved while a newer change waits', async () => {
    const t = setup({ auto: 'manual' });
    t.autosave.change('T', 'a');
    await vi.advanceTimersByTimeAsync(2500);
    t.autosave.change('T', 'ab');
    t.calls[0].resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.autosave.getStatus()).toBe('unsaved');
    expect(t.autosave.isDirty()).toBe(true);
  });

  it('sends a waiting change at once on leaving and keeps retrying it', async () => {
    const t = setup({ auto: 'fail' });
    t.autosave.change('T', 'last words');
    await vi.advanceTimersByTimeAsync(1000);
    t.autosave.leave();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.sent()).toEqual([{ title: 'T', content: 'last words' }]);
    const reported = t.statuses.length;
    t.setMode('ok');
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.send).toHaveBeenCalledTimes(2);
    expect(t.statuses).toHaveLength(reported);
    await vi.advanceTimersByTimeAsync(20000);
    expect(t.send).toHaveBeenCalledTimes(2);
  });

  it('sends nothing on leaving when all is stored, and stops when abandoned', async () => {
    const t = setup();
    t.autosave.leave();
    await vi.advanceTimersByTimeAsync(10000);
    expect(t.send).not.toHaveBeenCalled();

    const u = setup({ auto: 'fail' });
    u.autosave.change('T', 'x');
    u.autosave.leave();
    await vi.advanceTimersByTimeAsync(0);
    u.autosave.abandon();
    await vi.advanceTimersByTimeAsync(20000);
    expect(u.send).toHaveBeenCalledTimes(1);
  });

  it('flushes a waiting change at once and tells whether it was stored', async () => {
    const t = setup({ auto: 'manual' });
    await expect(t.autosave.flush()).resolves.toBe(true);
    expect(t.send).not.toHaveBeenCalled();

    t.autosave.change('T', 'typed');
    const first = t.autosave.flush();
    await vi.advanceTimersByTimeAsync(0);
    t.calls[0].reject();
    await expect(first).resolves.toBe(false);
    expect(t.autosave.getStatus()).toBe('error');

    // A flush while a save is in flight waits for it and sends again if it failed.
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.send).toHaveBeenCalledTimes(2);
    const second = t.autosave.flush();
    t.calls[1].reject();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.send).toHaveBeenCalledTimes(3);
    t.calls[2].resolve();
    await expect(second).resolves.toBe(true);
    expect(t.sent().map((p) => p.content)).toEqual(['typed', 'typed', 'typed']);
    expect(t.autosave.getStatus()).toBe('saved');
    // The debounce timer was cancelled by the flush: nothing more goes out.
    await vi.advanceTimersByTimeAsync(10000);
    expect(t.send).toHaveBeenCalledTimes(3);
  });

  it('saves at once on request and answers nothing without a chapter', async () => {
    const t = setup();
    await expect(t.autosave.saveNow('T', 'now')).resolves.toBeNull();
    expect(t.sent()).toEqual([{ title: 'T', content: 'now' }]);
    await expect(t.autosave.saveNow('T', 'now')).resolves.toBeUndefined();
    expect(t.send).toHaveBeenCalledTimes(1);

    const u = setup({ canSave: false });
    u.autosave.change('T', 'x');
    await vi.advanceTimersByTimeAsync(10000);
    expect(u.send).not.toHaveBeenCalled();
    expect(u.autosave.getStatus()).toBe('unsaved');
  });

  it('stops at an answer that the scene is gone: no retry, nothing waiting, the words kept', async () => {
    const send = vi.fn(() => Promise.reject('Scene not found'));
    const gone = vi.fn();
    const pendings: (ScenePair | null)[] = [];
    const autosave = new AutosaveController({
      send,
      canSave: true,
      isGone: (e) => e === 'Scene not found',
      onGone: gone,
      onPending: (p) => pendings.push(p),
    });
    autosave.change('T', '<p>typed</p>');
    await vi.advanceTimersByTimeAsync(2500);
    expect(send).toHaveBeenCalledTimes(1);
    expect(gone).toHaveBeenCalledTimes(1);
    expect(autosave.isGone()).toBe(true);
    expect(autosave.isWaiting()).toBe(false);
    expect(autosave.isDirty()).toBe(true);
    expect(pendings.at(-1)).toBeNull();
    autosave.change('T', '<p>typed more</p>');
    await vi.advanceTimersByTimeAsync(20000);
    expect(send).toHaveBeenCalledTimes(1);
    expect(await autosave.flush()).toBe(true);
  });

  it('hands nothing to the close once the scene is gone, however long the author types on', async () => {
    const autosave = new AutosaveController({
      send: () => Promise.reject('Scene not found'),
      canSave: true,
      isGone: (e) => e === 'Scene not found',
      onPending: (p) => pendings.push(p),
    });
    const pendings: (ScenePair | null)[] = [];
    autosave.change('T', '<p>typed</p>');
    await vi.advanceTimersByTimeAsync(2500);
    pendings.length = 0;
    autosave.change('T', '<p>typed more</p>');
    autosave.refresh('T', '<p>typed more still</p>');
    expect(pendings.filter(Boolean)).toEqual([]);
  });

  it("keeps a left scene's words from any later editor's text, and offers none once abandoned", async () => {
    const t = setup({ auto: 'fail' });
    t.autosave.change('T', 'the left words');
    t.autosave.leave();
    // A late hand-over from an editor that shows another scene by now.
    t.autosave.refresh('Other', 'words of the next scene');
    await vi.advanceTimersByTimeAsync(0);
    t.setMode('ok');
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.sent().map((p) => p.content)).toEqual(['the left words', 'the left words']);

    const u = setup({ auto: 'fail' });
    u.autosave.change('T', 'older words');
    u.autosave.leave();
    await vi.advanceTimersByTimeAsync(0);
    expect(u.autosave.unsavedChange()).toEqual({ title: 'T', content: 'older words' });
    // A later visit of the scene has stored its own, newer text.
    u.autosave.abandon();
    expect(u.autosave.unsavedChange()).toBeNull();
  });
});
