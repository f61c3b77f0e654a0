import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PositionInput } from '../shell/records';
import { POSITION_CACHE_PREFIX } from './positionCache';
import { onePerRecord, storePositions } from './positionSaving';

const at = (kind: string, id: string, x: number): PositionInput => ({
  entity_type: kind,
  entity_id: id,
  x,
  y: 0,
  width: 240,
  height: 200,
  collapsed: false,
});

describe('onePerRecord', () => {
  it('keeps one item per kind and id, the last one given, in first place', () => {
    const list = [
      at('scene', 'a', 1),
      at('note', 'a', 2),
      at('scene', 'b', 3),
      at('scene', 'a', 4),
    ];
    expect(onePerRecord(list)).toEqual([
      at('scene', 'a', 4),
      at('note', 'a', 2),
      at('scene', 'b', 3),
    ]);
  });
});

describe('storePositions', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('keeps in the cache just what it sends, also when the send fails', async () => {
    const fetched = vi.fn(
      async (..._: [string, RequestInit]) => new Response('"database is locked"', { status: 400 }),
    );
    vi.stubGlobal('fetch', fetched);
    const given = [at('note', 'n1', 10), at('scene', 's1', 20), at('note', 'n1', 30)];
    await expect(storePositions('p1', given)).rejects.toBeTruthy();
    const sent = JSON.parse(String(fetched.mock.calls[0][1].body)) as {
      positions: PositionInput[];
    };
    const cached = JSON.parse(localStorage.getItem(POSITION_CACHE_PREFIX + 'p1')!) as {
      positions: PositionInput[];
    };
    const places = (list: PositionInput[]) => list.map((p) => [p.entity_id, p.x]);
    expect(places(sent.positions)).toEqual([
      ['n1', 30],
      ['s1', 20],
    ]);
    expect(places(cached.positions)).toEqual(places(sent.positions));
  });
});
