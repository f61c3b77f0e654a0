import { describe, expect, it } from 'vitest';
import {
  ENTITY_DRAG_TYPE,
  readEntityDragPayload,
  writeEntityDragPayload,
} from './entityDragPayload';
import { movedBeyondTolerance } from './useLongPress';

describe('entity drag payload', () => {
  it('writes the record under its own type with the move effect', () => {
    const stored: Record<string, string> = {};
    const dt = {
      effectAllowed: 'all',
      setData: (type: string, value: string) => void (stored[type] = value),
    };
    writeEntityDragPayload(dt as unknown as DataTransfer, 'scene', 's1');
    expect(stored[ENTITY_DRAG_TYPE]).toBe('{"entityType":"scene","entityId":"s1"}');
    expect(dt.effectAllowed).toBe('move');
    expect(readEntityDragPayload(stored[ENTITY_DRAG_TYPE])).toEqual({
      entityType: 'scene',
      entityId: 's1',
    });
  });

  it.each([
    '',
    'not json',
    'null',
    '{"entityType":"note","entityId":"n"}',
    '{"entityType":"place"}',
  ])('ignores %j', (text) => expect(readEntityDragPayload(text)).toBeNull());
});

describe('long press tolerance', () => {
  it.each([
    [10, 0, false],
    [11, 0, true],
    [6, 8, false],
    [8, 7, true],
  ])('a move of (%d, %d) cancels: %s', (dx, dy, cancels) =>
    expect(
      movedBeyondTolerance({ clientX: 5, clientY: 5 }, { clientX: 5 + dx, clientY: 5 + dy }),
    ).toBe(cancels),
  );
});
