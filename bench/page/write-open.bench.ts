// Opening Write on a 5,000-word scene from a cold start (a fresh browser context:
// no cache, no stored state) until the scene's last words show in the editor,
// against the floor: the same browser showing the same scene HTML as a static page
// served from loopback.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, test } from 'vitest';
import { setupApp } from '../../ui/e2e/harness';
import { seedProject } from '../../ui/e2e/seed';
import {
  cpuBetween,
  cpuReading,
  interleaved,
  median,
  pageFromBuild,
  printRatio,
  profiled,
  ratioOf,
  traced,
} from './measure';

const ROUNDS = Number(process.env.WRITE_OPEN_BENCH_ROUNDS ?? 12);
// Another page build (e.g. the one before a change), opened in the same rounds right
// after this one, so the two are set against each other under the same load.
const OTHER_PAGE = process.env.WRITE_OPEN_BENCH_OTHER_PAGE;
// Set, each opening's processor time is told too, thread by thread, in every process
// of the run: from the navigation until the driver sees the text (a poll after it
// shows). The readings are taken outside that span.
const CPU = Boolean(process.env.WRITE_OPEN_BENCH_CPU);
const GOAL = 6;
const LAST_WORDS = 'and the lamp went out';

/** About 5,000 words in 250 paragraphs, ending with LAST_WORDS. */
function sceneHtml(): string {
  const words = 'the keeper climbed the stairs again before dawn to wind the great clock'.split(
    ' ',
  );
  const paragraphs: string[] = [];
  for (let p = 0; p < 250; p++) {
    const piece = Array.from({ length: 20 }, (_, i) => words[(p + i) % words.length]);
    paragraphs.push(`<p>${piece.join(' ')}.</p>`);
  }
  paragraphs[paragraphs.length - 1] = `<p>${LAST_WORDS}.</p>`;
  return paragraphs.join('');
}

const app = setupApp();
let floorServer: Server;
let floorUrl: string;
let writeUrl: string;

beforeAll(async () => {
  const html = sceneHtml();
  const project = seedProject(app.program, 'Bench', [
    {
      title: 'Book',
      chapters: [{ title: 'Chapter', scenes: [{ title: 'Long', content: html }] }],
    },
  ]);
  writeUrl = app.url(`/projects/${project.id}?mode=write&scene=${project.sceneIds[0]}`);
  const page = `<!doctype html><html><head><meta charset="utf-8"><title>Long</title></head><body><main>${html}</main></body></html>`;
  floorServer = createServer((_request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(page);
  });
  await new Promise<void>((resolve) => floorServer.listen(0, '127.0.0.1', resolve));
  floorUrl = `http://127.0.0.1:${(floorServer.address() as AddressInfo).port}/`;
});

afterAll(async () => {
  await new Promise((resolve) => floorServer?.close(resolve));
});

// Each side's openings' processor time by kind of thread, when CPU is set.
const cpuUsed = new Map<string, Map<string, number>[]>();

/** One line per side: the median total, and the median of each kind of thread using 10 ms or more. */
function printCpu(): void {
  for (const [side, opens] of cpuUsed) {
    const kinds = new Set(opens.flatMap((used) => [...used.keys()]));
    const medians = [...kinds]
      .map((kind) => [kind, median(opens.map((used) => used.get(kind) ?? 0))] as const)
      .filter(([, ms]) => ms >= 10)
      .sort((a, b) => b[1] - a[1]);
    const total = median(opens.map((used) => [...used.values()].reduce((a, b) => a + b, 0)));
    console.log(
      `write-open, ${side}: processor time per opening, median ${total} ms: ` +
        medians.map(([kind, ms]) => `${kind} ${ms}`).join(', '),
    );
  }
}

declare global {
  interface Window {
    __shownAt?: number;
  }
}

/**
 * Milliseconds from the navigation's start to the first frame whose element named
 * by the selector holds the last words, noted by the page itself from its very
 * first frame on (an init script), so the driver's own timing stays out.
 */
async function timeToText(
  url: string,
  selector: string,
  ours: boolean,
  record?: string,
  pageDir?: string,
): Promise<number> {
  // The floor's page gets a bare context: nothing of the program's set-up runs there.
  const page = ours
    ? await app.blank()
    : await app.browser.newPage({ viewport: { width: 1280, height: 800 } });
  if (ours) await pageFromBuild(page.context(), new URL(url).origin, pageDir);
  await page.addInitScript(
    ([sel, words]) => {
      const check = () => {
        if (document.querySelector(sel)?.textContent?.includes(words))
          window.__shownAt = performance.now();
        else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    },
    [selector, LAST_WORDS] as const,
  );
  const open = async () => {
    const before = CPU ? await cpuReading() : null;
    await page.goto(url, { waitUntil: 'commit' });
    const shown = await page.waitForFunction(() => window.__shownAt ?? false, undefined, {
      polling: 50,
      timeout: 60_000,
    });
    const ms = (await shown.jsonValue()) as number;
    if (before && !record) {
      const side = !ours ? 'floor' : pageDir ? 'other page' : 'this page';
      cpuUsed.set(side, [...(cpuUsed.get(side) ?? []), cpuBetween(before, await cpuReading())]);
    }
    return ms;
  };
  const ms = record ? await traced(page, record, () => profiled(page, record, open)) : await open();
  await page.context().close();
  return ms;
}

test('opening Write on a 5,000-word scene from a cold start', async () => {
  const otherMs: number[] = [];
  const ratio = await interleaved(
    'write-open (5,000-word scene, cold start) vs static page',
    GOAL,
    ROUNDS,
    async (round) => {
      // The two builds take turns going first, so neither gains from the other's warm-up.
      const other = () =>
        timeToText(writeUrl, '.scene-editor .ProseMirror', true, undefined, OTHER_PAGE);
      if (OTHER_PAGE && round % 2 === 1) otherMs.push(await other());
      const ms = await timeToText(writeUrl, '.scene-editor .ProseMirror', true);
      if (OTHER_PAGE && round % 2 === 0) otherMs.push(await other());
      return ms;
    },
    () => timeToText(floorUrl, 'main', false),
  );
  printRatio(ratio);
  if (CPU) printCpu();
  if (OTHER_PAGE) {
    printRatio(ratioOf('write-open, other page', GOAL, otherMs, ratio.floorMs));
    const perRound = ratio.oursMs.map((ms, i) => ms / otherMs[i]);
    console.log(
      `write-open: this page's time / the other's: median ${median(perRound).toFixed(2)}, ` +
        `round by round ${perRound.map((x) => x.toFixed(2)).join(' ')}`,
    );
  }
  // One more opening outside the rounds, profiled or traced when either is asked for.
  if (process.env.BENCH_PROFILE_DIR || process.env.BENCH_TRACE_DIR)
    await timeToText(writeUrl, '.scene-editor .ProseMirror', true, 'write-open');
});
