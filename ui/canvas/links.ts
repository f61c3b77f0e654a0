// The link vocabulary: connection types, handle ids per direction, the look of
// each type, and the mapping from the board's links to the stored connections.
import type { ConnectionInput } from '../shell/records';
import { splitNodeId, type CanvasEdge } from './canvasModel';
import type { Direction } from './geometry';

export function handleIdsForDirection(direction: Direction): {
  sourceHandle: string | null;
  targetHandle: string | null;
} {
  switch (direction) {
    case 'right':
      return { sourceHandle: null, targetHandle: null };
    case 'left':
      return { sourceHandle: 'left-source', targetHandle: 'right-target' };
    case 'bottom':
      return { sourceHandle: 'bottom', targetHandle: 'top' };
    case 'top':
      return { sourceHandle: 'top-source', targetHandle: 'bottom-target' };
  }
}

/** The connection type of a link drawn from a node: the source's kind alone decides. */
export function connectionTypeFor(sourceNodeId: string): string {
  const { kind } = splitNodeId(sourceNodeId);
  if (kind === 'character') return 'character_to_scene';
  if (kind === 'place') return 'place_to_scene';
  return 'scene_to_scene';
}

export function linkStyle(connectionType: string | undefined): {
  color: string;
  width: number;
  opacity: number;
} {
  switch (connectionType) {
    case 'scene_to_scene':
      return { color: '#7B5EA7', width: 1.5, opacity: 0.7 };
    case 'character_to_scene':
      return { color: '#D4A05A', width: 1, opacity: 0.5 };
    case 'place_to_scene':
      return { color: '#4A9E6E', width: 1, opacity: 0.45 };
    default:
      return { color: '#8B7355', width: 1, opacity: 0.4 };
  }
}

export function hoverEmphasis(width: number, opacity: number): { width: number; opacity: number } {
  return { width: Math.max(2.5 * width, 3), opacity: Math.min(opacity + 0.3, 1) };
}

function sameHandle(a: string | null | undefined, b: string | null | undefined): boolean {
  return (a || null) === (b || null);
}

/** True when a link with these ends and handles is already in the list. */
export function hasLink(
  edges: CanvasEdge[],
  source: string,
  target: string,
  sourceHandle: string | null | undefined,
  targetHandle: string | null | undefined,
): boolean {
  return edges.some(
    (e) =>
      e.source === source &&
      e.target === target &&
      sameHandle(e.sourceHandle, sourceHandle) &&
      sameHandle(e.targetHandle, targetHandle),
  );
}

export function boardLinkId(source: string, target: string): string {
  return `e:${source}-${target}`;
}

/** The stored form of the board's links, without repeats. */
export function edgesToConnectionInputs(edges: CanvasEdge[]): ConnectionInput[] {
  const seen = new Set<string>();
  const out: ConnectionInput[] = [];
  for (const edge of edges) {
    const from = splitNodeId(edge.source);
    const to = splitNodeId(edge.target);
    const data = (edge.data ?? {}) as { connectionType?: unknown; label?: unknown };
    const type =
      typeof data.connectionType === 'string' && data.connectionType
        ? data.connectionType
        : 'scene_to_scene';
    const item: ConnectionInput = {
      from_type: from.kind,
      from_id: from.id,
      to_type: to.kind,
      to_id: to.id,
      connection_type: type,
    };
    if (typeof data.label === 'string' && data.label) item.label = data.label;
    if (edge.sourceHandle) item.source_handle = edge.sourceHandle;
    if (edge.targetHandle) item.target_handle = edge.targetHandle;
    const key = JSON.stringify([
      item.from_type,
      item.from_id,
      item.to_type,
      item.to_id,
      type,
      item.source_handle ?? null,
      item.target_handle ?? null,
    ]);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(item);
  }
  return out;
}

/** The stored connections of the state in the same form, for saves that add to them. */
export function connectionsToInputs(
  connections: {
    from_type: string;
    from_id: string;
    to_type: string;
    to_id: string;
    connection_type: string;
    label: string | null;
    source_handle: string | null;
    target_handle: string | null;
  }[],
): ConnectionInput[] {
  return connections.map((c) => {
    const item: ConnectionInput = {
      from_type: c.from_type,
      from_id: c.from_id,
      to_type: c.to_type,
      to_id: c.to_id,
      connection_type: c.connection_type || 'scene_to_scene',
    };
    if (c.label) item.label = c.label;
    if (c.source_handle) item.source_handle = c.source_handle;
    if (c.target_handle) item.target_handle = c.target_handle;
    return item;
  });
}
