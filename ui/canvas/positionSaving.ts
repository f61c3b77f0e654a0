// Every position save of the canvas goes through storePositions: it sends each
// record once (the unique key refuses a list that names one twice) and writes the
// same list to the position cache first, so the cache never holds a place that
// the database was told to forget (an undo's save included).
import { saveCanvasPositions } from '../shell/commands';
import type { PositionInput } from '../shell/records';
import { writePositionCache } from './positionCache';

/** One item per record; a later item for the same record replaces the earlier one in place. */
export function onePerRecord(list: PositionInput[]): PositionInput[] {
  const at = new Map<string, number>();
  const out: PositionInput[] = [];
  for (const item of list) {
    const key = `${item.entity_type}:${item.entity_id}`;
    const seen = at.get(key);
    if (seen === undefined) {
      at.set(key, out.length);
      out.push(item);
    } else {
      out[seen] = item;
    }
  }
  return out;
}

export function storePositions(projectId: string, list: PositionInput[]): Promise<null> {
  const positions = onePerRecord(list);
  writePositionCache(projectId, positions);
  return saveCanvasPositions(projectId, positions);
}
