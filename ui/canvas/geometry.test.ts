import { describe, expect, test } from 'vitest';
import {
  computeAlignmentGuides,
  findNeighborScene,
  frameMembers,
  nearestSide,
  orientDragLink,
  type Direction,
} from './geometry';
import type { CanvasNode } from './canvasModel';

const card = (id: string, x: number, y: number, w = 240, h = 200): CanvasNode => ({
  id,
  position: { x, y },
  data: { entity: { title: id } },
  style: { width: w },
  measured: { width: w, height: h },
});

describe('alignment guides', () => {
  test('a top 4.9 apart shows a guide, 5.0 does not', () => {
    const other = { x: 300, y: 100, width: 100, height: 50 };
    const near = computeAlignmentGuides({ x: 0, y: 104.9, width: 100, height: 80 }, [other]);
    expect(near).toContainEqual({ orientation: 'horizontal', position: 100, from: 0, to: 400 });
    const far = computeAlignmentGuides({ x: 0, y: 105, width: 100, height: 80 }, [other]);
    expect(far.filter((g) => g.position === 100)).toEqual([]);
  });

  test('a line at one position is added once', () => {
    const guides = computeAlignmentGuides({ x: 0, y: 0, width: 100, height: 100 }, [
      { x: 500, y: 0, width: 100, height: 100 },
      { x: 900, y: 0, width: 100, height: 100 },
    ]);
    expect(guides.filter((g) => g.orientation === 'horizontal').map((g) => g.position)).toEqual([
      0, 50, 100,
    ]);
  });
});

describe('connect-drag geometry', () => {
  test.each([
    [{ x: 200, y: 100 }, 'right'],
    [{ x: 0, y: 100 }, 'left'],
    [{ x: 100, y: 199 }, 'bottom'],
    [{ x: 100, y: 0 }, 'top'],
  ])('nearest side of %j', (point, side) => {
    expect(nearestSide(point, { x: 0, y: 0, width: 200, height: 200 })).toBe(side);
  });

  test.each<[Direction, Direction, string, string | null, string | null]>([
    ['right', 'left', 'a', null, null],
    ['bottom', 'top', 'a', 'bottom', 'top'],
    ['left', 'right', 'b', null, null],
    ['top', 'bottom', 'b', 'bottom', 'top'],
    ['right', 'bottom', 'a', null, 'top'],
    ['left', 'top', 'b', 'bottom', null],
  ])('from side %s to side %s', (a, b, source, sourceHandle, targetHandle) => {
    const link = orientDragLink('a', a, 'b', b);
    expect([link.source, link.sourceHandle, link.targetHandle]).toEqual([
      source,
      sourceHandle,
      targetHandle,
    ]);
  });
});

describe('neighbours and frames', () => {
  test('a card to the right is the neighbour; one only touching the spot is not', () => {
    const me = card('scene:a', 0, 0);
    expect(findNeighborScene('right', me, [me, card('scene:b', 300, 0)])).toMatchObject({
      sceneId: 'b',
      relative: { x: 300, y: 0 },
    });
    expect(findNeighborScene('right', me, [me, card('scene:c', 0, 200)])).toBeNull();
    expect(findNeighborScene('bottom', me, [me, card('scene:c', 0, 412)])).toBeNull();
    expect(findNeighborScene('bottom', me, [me, card('scene:c', 0, 411)])).toMatchObject({
      sceneId: 'c',
    });
    expect(findNeighborScene('right', me, [me, card('note:x', 300, 0)])).toBeNull();
  });

  test('a frame carries nodes whose centre lies inside it, border included', () => {
    const frame: CanvasNode = {
      id: 'frame:f',
      position: { x: 0, y: 0 },
      data: {},
      style: { width: 600, height: 400 },
    };
    const nodes = [frame, card('note:in', 500, 300, 200, 200), card('note:out', 501, 0, 200, 100)];
    expect(frameMembers(frame, nodes)).toEqual(['note:in']);
  });
});
