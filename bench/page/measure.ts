// Page benchmarks report ratios, never absolute times: each figure is ours divided
// by a floor the same browser measures in the same run, and the two alternate round
// by round, so a machine that slows down mid-run slows both sides alike.

export interface Ratio {
  name: string;
  goal: number;
  min: number;
  median: number;
  oursMs: number[];
  floorMs: number[];
}

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * Runs `floor` and `ours` alternately for `rounds` rounds (the first side alternates
 * too) and returns the ratio of ours to the floor: its min over rounds and the ratio
 * of the medians. Each side returns the milliseconds it measured itself, so set-up
 * outside the measured span stays out of the figure.
 */
export async function interleaved(
  name: string,
  goal: number,
  rounds: number,
  ours: (round: number) => Promise<number>,
  floor: (round: number) => Promise<number>,
): Promise<Ratio> {
  const oursMs: number[] = [];
  const floorMs: number[] = [];
  for (let round = 0; round < rounds; round++) {
    if (round % 2 === 0) {
      floorMs.push(await floor(round));
      oursMs.push(await ours(round));
    } else {
      oursMs.push(await ours(round));
      floorMs.push(await floor(round));
    }
  }
  const perRound = oursMs.map((ms, i) => ms / floorMs[i]);
  return {
    name,
    goal,
    min: Math.min(...perRound),
    median: median(oursMs) / median(floorMs),
    oursMs,
    floorMs,
  };
}

/** One line a reader can scan: the ratio's median and min, the goal, the raw medians. */
export function printRatio(ratio: Ratio): void {
  const verdict = ratio.median <= ratio.goal ? 'within goal' : 'OFF GOAL';
  console.log(
    `${ratio.name}: ratio median ${ratio.median.toFixed(2)}x, min ${ratio.min.toFixed(2)}x ` +
      `(goal <= ${ratio.goal}x, ${verdict}); ours median ${median(ratio.oursMs).toFixed(1)} ms, ` +
      `floor median ${median(ratio.floorMs).toFixed(1)} ms, ${ratio.oursMs.length} rounds`,
  );
}
