import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { useAutosave } from './useAutosave';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

beforeEach(() => {
  vi.useFakeTimers();
  invoke.mockReset();
});
afterEach(() => {
  cleanup();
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
