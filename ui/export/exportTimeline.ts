// Named spans of an export on the page's timeline, so a benchmark can tell where
// an export's time goes without the page keeping any figures itself.

const PREFIX = 'vesprel:export:';

/** The timeline name of one step of an export. */
export function exportStepName(step: string): string {
  return PREFIX + step;
}

/** Runs one step and leaves its span on the timeline, also when the step fails. */
export async function timedStep<T>(step: string, run: () => Promise<T>): Promise<T> {
  const start = performance.now();
  try {
    return await run();
  } finally {
    performance.measure(exportStepName(step), { start });
  }
}

/** The same for a step that does not wait; a step run many times leaves many spans. */
export function timedStepSync<T>(step: string, run: () => T): T {
  const start = performance.now();
  try {
    return run();
  } finally {
    performance.measure(exportStepName(step), { start });
  }
}
