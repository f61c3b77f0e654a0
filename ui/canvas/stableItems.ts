// Node and link objects that did not change keep their identity from one list to
// the next, so the board re-renders only the cards and links that did change.

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Identity, or arrays of identical elements: the record lists of a node are built
// anew on every pass, but hold the same record objects while nothing changed.
function sameEntry(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b))
    return a.length === b.length && a.every((item, i) => item === b[i]);
  return false;
}

function sameFields(
  a: Record<string, unknown>,
  b: Record<string, unknown>,
  depth: number,
): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => {
    const x = a[key];
    const y = b[key];
    if (sameEntry(x, y)) return true;
    return depth > 0 && isPlainObject(x) && isPlainObject(y) && sameFields(x, y, depth - 1);
  });
}

/** True when two node or link descriptions hold the same values, two levels deep. */
export function sameItem(a: object, b: object): boolean {
  return a === b || sameFields(a as Record<string, unknown>, b as Record<string, unknown>, 1);
}

/**
 * The next list, where each item that equals the previous description of the
 * same id is replaced by `shown(id)` (the object the board holds for it); the
 * shown list itself when nothing changed at all.
 */
export function keepUnchanged<T extends { id: string }>(
  previous: T[],
  next: T[],
  shown: T[],
  adopt: (item: T, shownItem: T | undefined) => T,
): T[] {
  const before = new Map(previous.map((item) => [item.id, item]));
  const onBoard = new Map(shown.map((item) => [item.id, item]));
  let changed = next.length !== shown.length;
  const out = next.map((item, i) => {
    const was = before.get(item.id);
    const board = onBoard.get(item.id);
    const kept = board && was && sameItem(was, item) ? board : adopt(item, board);
    if (kept !== shown[i]) changed = true;
    return kept;
  });
  return changed ? out : shown;
}
