// The 24-hour copy of the last position list the canvas sent, kept in local
// storage so that an arrangement whose save failed comes back when the project
// is opened again. Storage that cannot be used is skipped without a word.
import type { CanvasData, PositionInput } from '../shell/records';
import { applyNodePositions } from './canvasState';

export const POSITION_CACHE_PREFIX = 'canvas-pos:';
export const POSITION_CACHE_LIFETIME_MS = 1440 * 60 * 1000;

export function writePositionCache(
  projectId: string,
  positions: PositionInput[],
  now = Date.now(),
): void {
  try {
    const entry = { positions, ts: now };
    localStorage.setItem(POSITION_CACHE_PREFIX + projectId, JSON.stringify(entry));
  } catch {
    // A full or refused storage only loses the safety copy.
  }
}

export function readPositionCache(
  data: CanvasData,
  projectId: string,
  now = Date.now(),
): CanvasData {
  try {
    const key = POSITION_CACHE_PREFIX + projectId;
    const text = localStorage.getItem(key);
    if (text === null) return data;
    let entry: unknown;
    try {
      entry = JSON.parse(text);
    } catch {
      return data;
    }
    if (!entry || typeof entry !== 'object') return data;
    const { positions, ts } = entry as { positions?: unknown; ts?: unknown };
    if (typeof ts !== 'number' || !Array.isArray(positions)) return data;
    if (now - ts > POSITION_CACHE_LIFETIME_MS) {
      localStorage.removeItem(key);
      return data;
    }
    const usable = positions.filter(
      (p): p is PositionInput =>
        !!p &&
        typeof p === 'object' &&
        typeof p.entity_type === 'string' &&
        typeof p.entity_id === 'string' &&
        typeof p.x === 'number' &&
        typeof p.y === 'number',
    );
    return applyNodePositions(data, usable);
  } catch {
    return data;
  }
}

export function clearPositionCache(projectId: string): void {
  try {
    localStorage.removeItem(POSITION_CACHE_PREFIX + projectId);
  } catch {
    // Nothing to clear when storage is unavailable.
  }
}
