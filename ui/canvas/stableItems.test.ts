import { describe, expect, it } from 'vitest';
import { keepUnchanged, sameItem } from './stableItems';

const record = { id: 'r' };
const other = { id: 'o' };

describe('sameItem', () => {
  const node = (fields: Record<string, unknown> = {}, data: Record<string, unknown> = {}) => ({
    id: 'a',
    position: { x: 0, y: 0 },
    data: { entity: record, cast: [record], ...data },
    ...fields,
  });
  it.each([
    ['same values in new objects and lists', node(), true],
    ['a new record object', node({}, { entity: { id: 'r' } }), false],
    ['a list with another record', node({}, { cast: [other] }), false],
    ['a longer list', node({}, { cast: [record, other] }), false],
    ['an added key', node({ hidden: true }), false],
    ['a moved position', node({ position: { x: 1, y: 0 } }), false],
  ])('%s', (_name, next, same) => {
    expect(sameItem(node(), next)).toBe(same);
  });
});

describe('keepUnchanged', () => {
  const adopt = (item: { id: string; v: number }, shown?: { id: string; v: number; at?: number }) =>
    ({ ...item, at: shown?.at ?? 0 }) as { id: string; v: number; at?: number };

  it('keeps the shown objects of unchanged items and adopts the changed ones', () => {
    const previous = [
      { id: 'a', v: 1 },
      { id: 'b', v: 1 },
    ];
    const shown = [
      { id: 'a', v: 1, at: 5 },
      { id: 'b', v: 1, at: 6 },
    ];
    const same = keepUnchanged(
      previous,
      [
        { id: 'a', v: 1 },
        { id: 'b', v: 1 },
      ],
      shown,
      adopt,
    );
    expect(same).toBe(shown);
    const next = keepUnchanged(
      previous,
      [
        { id: 'a', v: 1 },
        { id: 'b', v: 2 },
        { id: 'c', v: 0 },
      ],
      shown,
      adopt,
    );
    expect(next[0]).toBe(shown[0]);
    expect(next[1]).toEqual({ id: 'b', v: 2, at: 6 });
    expect(next[2]).toEqual({ id: 'c', v: 0, at: 0 });
  });
});
