import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { abandonWaitingSaves, saveWaiting } from '../shell/waitingSaves';
import { useAutosave } from './useAutosave';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

beforeEach(() => {
  vi.useFakeTimers();
  invoke.mockReset();
});
afterEach(async () => {
  cleanup();
  abandonWaitingSaves();
  await Promise.resolve();
  vi.useRealTimers();
});

const sentContents = () =>
  invoke.mock.calls
    .filter(([command]) => command === 'update_scene')
    .map(([, args]) => (args as { content?: string }).content);

const open = () =>
  renderHook(() =>
    useAutosave({ projectId: 'p', bookId: 'b', chapterId: 'c', sceneId: 's1', debounceMs: 100 }),
  );

it('a later visit that stores its own text stops the retries of an older one', async () => {
  invoke.mockRejectedValue('database is locked');
  const first = open();
  act(() => first.result.current.debouncedSave('Dawn', '<p>old</p>'));
  await act(() => vi.advanceTimersByTimeAsync(100));
  // Left with its change unsaved: it goes on retrying in the background.
  first.unmount();

  invoke.mockResolvedValue(null);
  const second = open();
  await act(async () => {
    await second.result.current.forceSave('Dawn', '<p>new</p>');
  });
  await act(() => vi.advanceTimersByTimeAsync(30_000));
  // The older text, stored after the newer one, would replace the author's words.
  expect(sentContents().at(-1)).toBe('<p>new</p>');
  second.unmount();
});

it("leaving Write waits for a left scene's change: sent again, and not stored while it fails", async () => {
  invoke.mockRejectedValue('database is locked');
  const first = open();
  act(() => first.result.current.debouncedSave('Dawn', '<p>left</p>'));
  await act(() => vi.advanceTimersByTimeAsync(100));
  first.unmount();
  await act(() => vi.advanceTimersByTimeAsync(0));
  const before = sentContents().length;

  let stored: boolean | undefined;
  await act(async () => {
    stored = await saveWaiting();
  });
  expect(stored).toBe(false);
  expect(sentContents().length).toBeGreaterThan(before);

  invoke.mockResolvedValue(null);
  await act(async () => {
    stored = await saveWaiting();
  });
  expect(stored).toBe(true);
  expect(sentContents().at(-1)).toBe('<p>left</p>');
});
