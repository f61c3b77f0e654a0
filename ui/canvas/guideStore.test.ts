import { expect, test, vi } from 'vitest';
import { createGuideStore } from './guideStore';
import type { GuideLine } from './geometry';

const line = (position: number): GuideLine => ({
  orientation: 'horizontal',
  position,
  from: 0,
  to: 100,
});

test('listeners hear of new lines only, and not after leaving', () => {
  const store = createGuideStore();
  const heard = vi.fn();
  const leave = store.subscribe(heard);
  store.set([line(10)]);
  store.set([line(10)]);
  expect(heard).toHaveBeenCalledTimes(1);
  store.set([line(12)]);
  store.set([]);
  expect(heard).toHaveBeenCalledTimes(3);
  expect(store.get()).toEqual([]);
  leave();
  store.set([line(4)]);
  expect(heard).toHaveBeenCalledTimes(3);
  expect(store.get()).toEqual([line(4)]);
});
