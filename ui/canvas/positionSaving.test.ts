import { describe, expect, it } from 'vitest';
import type { PositionInput } from '../shell/records';
import { onePerRecord } from './positionSaving';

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
