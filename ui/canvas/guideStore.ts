// The alignment lines of the drag in progress, held outside the board's React
// state: a drag frame that changes them redraws the lines alone, and one that
// leaves them as they were redraws nothing.
import type { GuideLine } from './geometry';

export interface GuideStore {
  get: () => GuideLine[];
  set: (lines: GuideLine[]) => void;
  subscribe: (listener: () => void) => () => void;
}

function sameLines(a: GuideLine[], b: GuideLine[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (line, i) =>
        line.orientation === b[i].orientation &&
        line.position === b[i].position &&
        line.from === b[i].from &&
        line.to === b[i].to,
    )
  );
}

export function createGuideStore(): GuideStore {
  let lines: GuideLine[] = [];
  const listeners = new Set<() => void>();
  return {
    get: () => lines,
    set: (next) => {
      if (sameLines(lines, next)) return;
      lines = next;
      for (const listener of listeners) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
