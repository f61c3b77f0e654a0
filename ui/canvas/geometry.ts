// Board arithmetic: alignment guides while dragging, which side of a card a point
// is nearest, the neighbouring card in a direction, and the nodes a frame carries.
import type { CanvasNode } from './canvasModel';

export type Direction = 'right' | 'left' | 'bottom' | 'top';

export interface GuideLine {
  orientation: 'horizontal' | 'vertical';
  position: number;
  from: number;
  to: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const GUIDE_THRESHOLD = 5;

function num(value: unknown): number | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const n = parseFloat(value);
    if (Number.isFinite(n)) return n;
  }
  return undefined;
}

/** The node's box: measured size first, then its style size, then the fallback. */
export function nodeBox(node: CanvasNode, fallbackW: number, fallbackH: number): Box {
  return {
    x: node.position.x,
    y: node.position.y,
    width: node.measured?.width ?? num(node.style?.width) ?? fallbackW,
    height: node.measured?.height ?? num(node.style?.height) ?? fallbackH,
  };
}

export function computeAlignmentGuides(dragged: Box, others: Box[]): GuideLine[] {
  const lines: GuideLine[] = [];
  const seen = new Set<string>();
  const add = (line: GuideLine) => {
    const key = `${line.orientation}:${Math.round(line.position * 10) / 10}`;
    if (seen.has(key)) return;
    seen.add(key);
    lines.push(line);
  };
  const d = {
    top: dragged.y,
    middle: dragged.y + dragged.height / 2,
    bottom: dragged.y + dragged.height,
    left: dragged.x,
    centre: dragged.x + dragged.width / 2,
    right: dragged.x + dragged.width,
  };
  for (const o of others) {
    const b = {
      top: o.y,
      middle: o.y + o.height / 2,
      bottom: o.y + o.height,
      left: o.x,
      centre: o.x + o.width / 2,
      right: o.x + o.width,
    };
    const horizontal: [number, number][] = [
      [d.top, b.top],
      [d.top, b.bottom],
      [d.middle, b.middle],
      [d.bottom, b.top],
      [d.bottom, b.bottom],
    ];
    for (const [mine, theirs] of horizontal) {
      if (Math.abs(mine - theirs) < GUIDE_THRESHOLD) {
        add({
          orientation: 'horizontal',
          position: theirs,
          from: Math.min(d.left, b.left),
          to: Math.max(d.right, b.right),
        });
      }
    }
    const vertical: [number, number][] = [
      [d.left, b.left],
      [d.left, b.right],
      [d.centre, b.centre],
      [d.right, b.left],
      [d.right, b.right],
    ];
    for (const [mine, theirs] of vertical) {
      if (Math.abs(mine - theirs) < GUIDE_THRESHOLD) {
        add({
          orientation: 'vertical',
          position: theirs,
          from: Math.min(d.top, b.top),
          to: Math.max(d.bottom, b.bottom),
        });
      }
    }
  }
  return lines;
}

export function nearestSide(point: { x: number; y: number }, box: Box): Direction {
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const u = (point.x - cx) / box.width;
  const v = (point.y - cy) / box.height;
  if (Math.abs(u) > Math.abs(v)) return u > 0 ? 'right' : 'left';
  return v > 0 ? 'bottom' : 'top';
}

export function isOutgoing(side: Direction): boolean {
  return side === 'right' || side === 'bottom';
}

export interface OrientedLink {
  source: string;
  target: string;
  sourceHandle: string | null;
  targetHandle: string | null;
}

/** The link a connect-drag makes from side `a` of the start node to side `b` of the target. */
export function orientDragLink(
  start: string,
  a: Direction,
  target: string,
  b: Direction,
): OrientedLink {
  const ao = isOutgoing(a);
  const bo = isOutgoing(b);
  if (ao && !bo) {
    return {
      source: start,
      target,
      sourceHandle: a === 'bottom' ? 'bottom' : null,
      targetHandle: b === 'top' ? 'top' : null,
    };
  }
  if (!ao && bo) {
    return {
      source: target,
      target: start,
      sourceHandle: b === 'bottom' ? 'bottom' : null,
      targetHandle: a === 'top' ? 'top' : null,
    };
  }
  if (ao && bo) {
    return {
      source: start,
      target,
      sourceHandle: a === 'bottom' ? 'bottom' : null,
      targetHandle: a === 'bottom' || b === 'bottom' ? 'top' : null,
    };
  }
  return {
    source: target,
    target: start,
    sourceHandle: a === 'top' || b === 'top' ? 'bottom' : null,
    targetHandle: a === 'top' ? 'top' : null,
  };
}

/** The middle of a box's side, where a connect-drag starts. */
export function sideMiddle(box: Box, side: Direction): { x: number; y: number } {
  switch (side) {
    case 'right':
      return { x: box.x + box.width, y: box.y + box.height / 2 };
    case 'left':
      return { x: box.x, y: box.y + box.height / 2 };
    case 'bottom':
      return { x: box.x + box.width / 2, y: box.y + box.height };
    case 'top':
      return { x: box.x + box.width / 2, y: box.y };
  }
}

export function containsPoint(box: Box, p: { x: number; y: number }): boolean {
  return p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height;
}

export interface Neighbor {
  sceneId: string;
  title: string;
  relative: { x: number; y: number };
  width: number;
  height: number;
}

function cardSize(node: CanvasNode): { width: number; height: number } {
  return {
    width: num(node.style?.width) ?? node.measured?.width ?? 240,
    height: node.measured?.height ?? num(node.style?.height) ?? 200,
  };
}

export function findNeighborScene(
  direction: Direction,
  self: CanvasNode,
  nodes: CanvasNode[],
): Neighbor | null {
  const me = { ...self.position, ...cardSize(self) };
  const spot = { ...me };
  if (direction === 'right') spot.x += me.width + 12;
  else if (direction === 'left') spot.x -= me.width + 12;
  else if (direction === 'bottom') spot.y += me.height + 12;
  else spot.y -= me.height + 12;
  let best: { node: CanvasNode; box: Box; distance: number } | null = null;
  for (const node of nodes) {
    if (node.id === self.id || !node.id.startsWith('scene:')) continue;
    const box = { ...node.position, ...cardSize(node) };
    const overlaps =
      box.x < spot.x + spot.width &&
      box.x + box.width > spot.x &&
      box.y < spot.y + spot.height &&
      box.y + box.height > spot.y;
    if (!overlaps) continue;
    let distance: number;
    if (direction === 'right') distance = box.x - me.x;
    else if (direction === 'left') distance = me.x - (box.x + box.width);
    else if (direction === 'bottom') distance = box.y - me.y;
    else distance = me.y - (box.y + box.height);
    if (distance <= 0) continue;
    if (!best || distance < best.distance) best = { node, box, distance };
  }
  if (!best) return null;
  const entity = best.node.data.entity as { title?: string } | undefined;
  return {
    sceneId: best.node.id.slice('scene:'.length),
    title: entity?.title || 'Scene',
    relative: { x: best.box.x - me.x, y: best.box.y - me.y },
    width: best.box.width,
    height: best.box.height,
  };
}

/**
 * The nodes a frame carries when its drag begins: every other node whose centre
 * lies inside the frame, edges included.
 */
export function frameMembers(frame: CanvasNode, nodes: CanvasNode[]): string[] {
  const f = nodeBox(frame, 600, 400);
  return nodes
    .filter((n) => n.id !== frame.id)
    .filter((n) => {
      const b = nodeBox(n, 200, 100);
      return containsPoint(f, { x: b.x + b.width / 2, y: b.y + b.height / 2 });
    })
    .map((n) => n.id);
}
