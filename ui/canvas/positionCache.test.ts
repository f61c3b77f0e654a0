import { beforeEach, describe, expect, test } from 'vitest';
import { clearPositionCache, readPositionCache, writePositionCache } from './positionCache';
import { toPositionInputs } from './canvasModel';
import { emptyData, position } from './testData';

const hour = 60 * 60 * 1000;

describe('position cache', () => {
  beforeEach(() => localStorage.clear());

  test('a fresh entry lays its positions over stored rows only', () => {
    const now = 1_000_000_000;
    writePositionCache(
      'p1',
      toPositionInputs([
        { id: 'scene:s1', position: { x: 7, y: 8 }, data: {}, style: { width: 300, height: 150 } },
        { id: 'scene:gone', position: { x: 1, y: 1 }, data: {} },
      ]),
      now,
    );
    const data = emptyData();
    data.positions = [position('scene', 's1', 0, 0)];
    const read = readPositionCache(data, 'p1', now + 23 * hour);
    expect(read.positions).toHaveLength(1);
    expect(read.positions[0]).toMatchObject({ x: 7, y: 8, width: 300, height: 150 });
  });

  test('an entry older than a day is removed and not used', () => {
    const now = 1_000_000_000;
    writePositionCache(
      'p1',
      toPositionInputs([{ id: 'scene:s1', position: { x: 7, y: 8 }, data: {} }]),
      now,
    );
    const data = emptyData();
    data.positions = [position('scene', 's1', 0, 0)];
    expect(readPositionCache(data, 'p1', now + 25 * hour)).toBe(data);
    expect(localStorage.getItem('canvas-pos:p1')).toBeNull();
  });

  test('unreadable entries and clearing leave the data alone', () => {
    const data = emptyData();
    localStorage.setItem('canvas-pos:p1', '{not json');
    expect(readPositionCache(data, 'p1')).toBe(data);
    clearPositionCache('p1');
    expect(localStorage.getItem('canvas-pos:p1')).toBeNull();
  });
});
