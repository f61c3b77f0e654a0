import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from '../shell/commands';
import { orderedWaitingSave } from '../shell/orderedWaitingSave';
import { addWaitingSave } from '../shell/waitingSaves';
import { contentDigest } from './sidePanelModel';
import { AUTO_REVISION_INTERVAL, useAutoRevisions } from './useAutoRevisions';

vi.mock('../shell/commands', () => ({ createAutoRevision: vi.fn() }));
const c = vi.mocked(commands);

interface Props {
  sceneId: string | null;
  content: string | null;
}

function setup(initial: Props) {
  const onCreated = vi.fn();
  const view = renderHook(
    ({ sceneId, content }: Props) => useAutoRevisions('p1', sceneId, null, content, onCreated),
    { initialProps: initial },
  );
  return { onCreated, ...view };
}

const tick = () => act(async () => vi.advanceTimersByTime(AUTO_REVISION_INTERVAL));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
});

describe('automatic revisions', () => {
  it('sends one revision per tick once the text is known, and reports the ones made', async () => {
    c.createAutoRevision.mockResolvedValueOnce({ revision: { id: 'a1' } } as never);
    c.createAutoRevision.mockResolvedValueOnce({ skipped: true } as never);
    const t = setup({ sceneId: 's1', content: null });
    await tick();
    expect(c.createAutoRevision).not.toHaveBeenCalled();

    t.rerender({ sceneId: 's1', content: '<p>now known</p>' });
    await tick();
    expect(c.createAutoRevision).toHaveBeenCalledTimes(1);
    expect(c.createAutoRevision).toHaveBeenCalledWith(
      'p1',
      's1',
      contentDigest('<p>now known</p>'),
      null,
    );
    expect(t.onCreated).toHaveBeenCalledTimes(1);
    await tick();
    expect(c.createAutoRevision).toHaveBeenCalledTimes(2);
    expect(t.onCreated).toHaveBeenCalledTimes(1);
  });

  it('stores the words still waiting first, and makes none while they cannot be stored', async () => {
    const order: string[] = [];
    c.createAutoRevision.mockImplementation(async () => {
      order.push('revision');
      return { skipped: true } as never;
    });
    const waiting = orderedWaitingSave(order);
    try {
      setup({ sceneId: 's1', content: '<p>typed last</p>' });
      await tick();
      expect(order).toEqual(['save']);
      waiting.storeFromNowOn();
      await tick();
      expect(order).toEqual(['save', 'save', 'revision']);
    } finally {
      waiting.remove();
    }
  });

  it('starts anew for another scene and stops without one or once gone', async () => {
    c.createAutoRevision.mockResolvedValue({ skipped: true } as never);
    const t = setup({ sceneId: 's1', content: '<p>a</p>' });
    await act(async () => vi.advanceTimersByTime(AUTO_REVISION_INTERVAL - 1));
    t.rerender({ sceneId: 's2', content: '<p>a</p>' });
    await act(async () => vi.advanceTimersByTime(AUTO_REVISION_INTERVAL - 1));
    expect(c.createAutoRevision).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1));
    expect(c.createAutoRevision).toHaveBeenCalledWith('p1', 's2', contentDigest('<p>a</p>'), null);

    t.rerender({ sceneId: null, content: '<p>a</p>' });
    await tick();
    t.unmount();
    await tick();
    expect(c.createAutoRevision).toHaveBeenCalledTimes(1);
  });

  it("keeps the perspective's text under the digest of the words the waiting save stored", async () => {
    c.createAutoRevision.mockResolvedValue({ skipped: true } as never);
    let rerender!: (props: { content: string }) => void;
    // The flush hands the editor's last keys over: the text shown grows as it is stored.
    const remove = addWaitingSave({
      isWaiting: () => true,
      save: async () => {
        act(() => rerender({ content: '<p>typed last</p>' }));
        return true;
      },
    });
    try {
      const view = renderHook(
        ({ content }: { content: string }) => useAutoRevisions('p1', 's1', 'v1', content, () => {}),
        { initialProps: { content: '<p>typed</p>' } },
      );
      rerender = view.rerender;
      await tick();
      expect(c.createAutoRevision).toHaveBeenCalledWith(
        'p1',
        's1',
        contentDigest('<p>typed last</p>'),
        'v1',
      );
    } finally {
      remove();
    }
  });
});
