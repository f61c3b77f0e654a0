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
  return ratioOf(name, goal, oursMs, floorMs);
}

/** The ratio of times taken round by round: its min over rounds and the ratio of the medians. */
export function ratioOf(name: string, goal: number, oursMs: number[], floorMs: number[]): Ratio {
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

/**
 * With BENCH_TRACE_DIR set, records the browser's trace of the page while `run`
 * runs and writes it there as `<name>.json`: unlike a CPU profile it holds the
 * style, layout and paint of each task (trace-summary.mjs lists the long ones).
 * Without it, just runs. Like a profile, a traced run is never a round.
 */
export async function traced<T>(
  page: import('playwright-core').Page,
  name: string,
  run: () => Promise<T>,
): Promise<T> {
  const dir = process.env.BENCH_TRACE_DIR;
  if (!dir) return run();
  const { mkdirSync, writeFileSync } = await import('node:fs');
  const path = await import('node:path');
  const browser = page.context().browser()!;
  await browser.startTracing(page, {
    categories: [
      'devtools.timeline',
      'disabled-by-default-devtools.timeline',
      'blink.user_timing',
      'v8.execute',
    ],
  });
  const result = await run();
  const trace = await browser.stopTracing();
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, `${name}.json`), trace);
  return result;
}

/**
 * With BENCH_PROFILE_DIR set, records the browser's own CPU profile of the page
 * while `run` runs and writes it there as `<name>.cpuprofile` (open it in the
 * browser's developer tools, or summarise it with profile-summary.mjs); without
 * it, just runs. The profiler slows the page, so a profiled run is never a round.
 */
export async function profiled<T>(
  page: import('playwright-core').Page,
  name: string,
  run: () => Promise<T>,
): Promise<T> {
  const dir = process.env.BENCH_PROFILE_DIR;
  if (!dir) return run();
  const { mkdirSync, writeFileSync } = await import('node:fs');
  const path = await import('node:path');
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  await session.send('Profiler.start');
  const result = await run();
  const { profile } = await session.send('Profiler.stop');
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, `${name}.cpuprofile`), JSON.stringify(profile));
  await session.detach();
  return result;
}

// What kind of process a command line belongs to: the browser's own processes tell
// theirs with --type; any other is named by its program.
function processKind(cmdline: string): string {
  if (cmdline.includes('--utility-sub-type=network')) return 'network';
  const type = /--type=([a-z-]+)/.exec(cmdline)?.[1];
  if (type) return type.replace(/-process$/, '');
  return cmdline.split('\0')[0].split('/').pop() || '?';
}

/** Each thread's processor time so far (ms), by "pid/tid", with the kind of thread it is. */
export type CpuReading = Map<string, { thread: string; ms: number }>;

/**
 * The processor time that each thread of this process and all it started (the
 * browser's processes, the program) has used so far, read from /proc. Two
 * readings apart (cpuBetween) tell what an opening cost on every thread, not only
 * on the page's: on a machine of few processors the browser's network and request
 * handling take their share from the page. Empty without /proc.
 */
export async function cpuReading(): Promise<CpuReading> {
  const { readdirSync, readFileSync } = await import('node:fs');
  const reading: CpuReading = new Map();
  // /proc/<pid>/stat: the fields after the name, which may hold spaces, in brackets.
  const statFields = (text: string) => text.slice(text.lastIndexOf(')') + 2).split(' ');
  const children = new Map<number, number[]>();
  let pids: string[];
  try {
    pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  } catch {
    return reading;
  }
  for (const pid of pids) {
    try {
      const parent = Number(statFields(readFileSync(`/proc/${pid}/stat`, 'utf8'))[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(pid)]);
    } catch {
      // gone meanwhile
    }
  }
  const ours = [process.pid];
  for (let i = 0; i < ours.length; i++) ours.push(...(children.get(ours[i]) ?? []));
  for (const pid of ours) {
    try {
      const kind = processKind(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const text = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')')).replace(/\d+$/, '');
        const fields = statFields(text);
        // User and system time, in the kernel's ticks of 10 ms.
        const ms = (Number(fields[11]) + Number(fields[12])) * 10;
        reading.set(`${pid}/${tid}`, { thread: `${kind}/${name}`, ms });
      }
    } catch {
      // gone meanwhile
    }
  }
  return reading;
}

/**
 * What each kind of thread ("renderer/CrRendererMain", "network/Chrome_ChildIOT")
 * used between two readings, in ms; a thread gone by the second reading is left out.
 */
export function cpuBetween(before: CpuReading, after: CpuReading): Map<string, number> {
  const used = new Map<string, number>();
  for (const [id, { thread, ms }] of after) {
    const delta = ms - (before.get(id)?.ms ?? 0);
    if (delta > 0) used.set(thread, (used.get(thread) ?? 0) + delta);
  }
  return used;
}

const PAGE_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.json': 'application/json',
};

/**
 * With BENCH_PAGE_DIR set (a page build, e.g. `vite build --minify false`), the
 * context takes the page's files from there instead of the program, so a profile
 * names the page's own functions and a page change is measured without building
 * the program again; the commands still go to the program. `dir` names another
 * build in its place.
 */
export async function pageFromBuild(
  context: import('playwright-core').BrowserContext,
  baseUrl: string,
  dir = process.env.BENCH_PAGE_DIR,
): Promise<void> {
  if (!dir) return;
  const { readFile } = await import('node:fs/promises');
  const path = await import('node:path');
  await context.route(
    (url) => url.href.startsWith(baseUrl) && !url.pathname.startsWith('/ipc/'),
    async (route) => {
      const { pathname } = new URL(route.request().url());
      const file = path.join(dir, pathname === '/' ? 'index.html' : pathname);
      try {
        const body = await readFile(file);
        await route.fulfill({
          body,
          contentType: PAGE_TYPES[path.extname(file)] ?? 'application/octet-stream',
        });
      } catch {
        await route.continue();
      }
    },
  );
}
