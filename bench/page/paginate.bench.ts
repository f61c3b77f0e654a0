// The print preview's paginator on novel-length books, against the floor of the
// same browser laying the whole book's HTML out once in one column of the text
// block's width and font. Each round edits the body size in the settings panel and
// times the run the edit starts (the paginator's own span on the page's timeline);
// the longest main-thread block of the round is read from the page's long tasks.
// PAGINATE_BENCH_OTHER_PAGE names another page build (e.g. the one before a change):
// it paginates the same book in a tab of its own in the same rounds, so the two are
// set against each other under the same load.
import type { Page } from 'playwright-core';
import { test } from 'vitest';
import { getFontCSS } from '../../ui/export/fonts';
import { defaultLayout } from '../../ui/export/layout';
import { contentTypographyCss, pageMetrics } from '../../ui/finalize/paginate';
import { proseScene, type ProseWords } from '../../ui/e2e/proseBook';
import { setupApp } from '../../ui/e2e/harness';
import { seedProject, type SeedChapter } from '../../ui/e2e/seed';
import {
  interleaved,
  median,
  pageFromBuild,
  printRatio,
  profiled,
  ratioOf,
  traced,
} from './measure';

const ROUNDS = Number(process.env.PAGINATE_BENCH_ROUNDS ?? 3);
const GOAL = 3;
const PAGINATE_MEASURE = 'vesprel:paginate';
const VISIBLE_MEASURE = 'vesprel:paginate-visible';
const OTHER_PAGE = process.env.PAGINATE_BENCH_OTHER_PAGE;

// Words of varied length from a fixed generator, so every run lays out the same book.
const BOOK_WORDS: ProseWords = {
  common:
    'the a of and to in was she he it that her his with as had on at for by but not from they which said one all were there would their when been out into them more some could time like than what then about only over other back after before through down again little still never against under'.split(
      ' ',
    ),
  long: 'lighthouse harbour lantern shoreline weathered merchant whispered remembered distance northward travelling afterwards'.split(
    ' ',
  ),
};

function bookChapters(chapters: number, scenes: number): SeedChapter[] {
  return Array.from({ length: chapters }, (_, c) => ({
    title: `Chapter ${c + 1}`,
    scenes: Array.from({ length: scenes }, (_, s) => ({
      title: `Scene ${s + 1}`,
      content: proseScene((c * 100 + s + 1) * 2654435761, 1000, BOOK_WORDS),
    })),
  }));
}

// Long tasks of the page, kept from the start so a round reads those after its mark.
const LONG_TASKS = `(() => {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
})();`;

const app = setupApp();

async function openBook(
  chapters: SeedChapter[],
  pageDir?: string,
): Promise<{ page: Page; html: string }> {
  const project = seedProject(app.program, 'Long Book', [{ title: 'Long Book', chapters }]);
  const page = await app.blank({ viewport: { width: 1400, height: 900 } });
  await pageFromBuild(page.context(), new URL(app.url('/')).origin, pageDir);
  await page.addInitScript(LONG_TASKS);
  await page.goto(app.url(`/projects/${project.id}?mode=finalize`));
  await page.waitForFunction(
    (name) => performance.getEntriesByName(name).length > 0,
    PAGINATE_MEASURE,
    { timeout: 600_000, polling: 200 },
  );
  const html = chapters.flatMap((c) => (c.scenes ?? []).map((s) => s.content ?? '')).join('');
  // The author reads the middle of the book: the spread on screen is far from the start.
  const label = (await page.locator('.spread-viewer__field').textContent()) ?? '';
  const middle = Math.floor(Number(/of (\d+)/.exec(label)?.[1]) / 2);
  await page.getByLabel('Page number').fill(String(middle));
  await page.getByLabel('Page number').press('Enter');
  return { page, html };
}

interface Round {
  ms: number;
  visibleMs: number;
  longestBlockMs: number;
  /** Main-thread blocks over 100 ms: their length and when they began after the edit. */
  overLimit: string[];
}

/** Edits the body size and answers the run it starts, once it has ended. */
async function editAndPaginate(page: Page, size: number): Promise<Round> {
  const before = await page.evaluate(
    (name) => performance.getEntriesByName(name).length,
    PAGINATE_MEASURE,
  );
  const field = page.getByLabel('Size (pt)');
  await field.click();
  const editedAt = await page.evaluate(() => performance.now());
  await field.fill(String(size));
  await field.blur();
  await page.waitForFunction(
    ([name, count]) => performance.getEntriesByName(name as string).length > (count as number),
    [PAGINATE_MEASURE, before],
    { timeout: 600_000, polling: 100 },
  );
  return page.evaluate(
    ([name, visible, since]) => {
      const runs = performance.getEntriesByName(name as string);
      const run = runs[runs.length - 1];
      const shown = performance.getEntriesByName(visible as string);
      const longTasks = (
        window as unknown as {
          __longTasks: { start: number; duration: number }[];
        }
      ).__longTasks;
      const longest = longTasks
        .filter((t) => t.start >= (since as number))
        .reduce((max, t) => Math.max(max, t.duration), 0);
      return {
        ms: run.duration,
        visibleMs: shown.length ? shown[shown.length - 1].duration : run.duration,
        longestBlockMs: longest,
        overLimit: longTasks
          .filter((t) => t.start >= (since as number) && t.duration > 100)
          .map(
            (t) => `${Math.round(t.duration)} ms at ${Math.round(t.start - (since as number))} ms`,
          ),
      };
    },
    [PAGINATE_MEASURE, VISIBLE_MEASURE, editedAt],
  );
}

/**
 * The floor: the whole book's HTML laid out once in one column of the text block,
 * in the preview's own measuring style (its typography sheet, font, size, line
 * height and alignment).
 */
async function layoutOnce(page: Page, html: string, size: number): Promise<number> {
  const layout = { ...defaultLayout(), fontSize: size };
  const { contentWidth } = pageMetrics(layout);
  const sheet = `${contentTypographyCss('.bench-floor', size, {
    showDropCap: layout.showDropCap,
    dropCapLines: layout.dropCapLines,
    firstLineSmallCaps: layout.firstLineSmallCaps,
    lineHeight: layout.lineHeight,
  })}\n.bench-floor { word-wrap: break-word; overflow-wrap: break-word; }`;
  return page.evaluate(
    ({ html, sheet, width, family, size, lineHeight, align }) => {
      const style = document.createElement('style');
      style.textContent = sheet;
      document.head.appendChild(style);
      const box = document.createElement('div');
      box.className = 'bench-floor';
      Object.assign(box.style, {
        position: 'absolute',
        left: '-9999px',
        top: '0',
        width: `${width}px`,
        fontFamily: family,
        fontSize: `${size}pt`,
        lineHeight: String(lineHeight),
        textAlign: align,
        boxSizing: 'border-box',
      });
      document.body.appendChild(box);
      const start = performance.now();
      box.innerHTML = html;
      void box.getBoundingClientRect().height;
      const ms = performance.now() - start;
      box.remove();
      style.remove();
      return ms;
    },
    {
      html,
      sheet,
      width: contentWidth,
      family: getFontCSS(layout.fontFamily),
      size,
      lineHeight: layout.lineHeight,
      align: layout.textAlign,
    },
  );
}

async function benchBook(name: string, chapters: number, scenes: number): Promise<number> {
  const book = bookChapters(chapters, scenes);
  const { page, html } = await openBook(book);
  const other = OTHER_PAGE ? (await openBook(book, OTHER_PAGE)).page : null;
  const rounds: Round[] = [];
  const otherMs: number[] = [];
  const otherFloorMs: number[] = [];
  let otherLongest = 0;
  const sizes = [12, 11];
  // The other build runs its own floor in its own tab, in the mirror order, so the
  // floor's garbage and the order of turns weigh on both alike.
  const otherPair = async (round: number) => {
    if (!other) return;
    const size = sizes[round % 2];
    if (round % 2 === 0) otherFloorMs.push(await layoutOnce(other, html, size));
    const r = await editAndPaginate(other, size);
    otherMs.push(r.ms);
    otherLongest = Math.max(otherLongest, r.longestBlockMs);
    if (round % 2 === 1) otherFloorMs.push(await layoutOnce(other, html, size));
  };
  const ratio = await interleaved(
    `paginate ${name}`,
    GOAL,
    ROUNDS,
    async (round) => {
      if (round % 2 === 1) await otherPair(round);
      const r = await editAndPaginate(page, sizes[round % 2]);
      rounds.push(r);
      if (round % 2 === 0) await otherPair(round);
      return r.ms;
    },
    (round) => layoutOnce(page, html, sizes[round % 2]),
  );
  printRatio(ratio);
  if (other) {
    printRatio(ratioOf(`paginate ${name}, other page`, GOAL, otherMs, otherFloorMs));
    const perRound = rounds.map((r, i) => r.ms / ratio.floorMs[i] / (otherMs[i] / otherFloorMs[i]));
    console.log(
      `paginate ${name}: this page's ratio / the other's: median ${median(perRound).toFixed(2)}, ` +
        `round by round ${perRound.map((x) => x.toFixed(2)).join(' ')}; ` +
        `the other's longest main-thread block ${otherLongest.toFixed(0)} ms`,
    );
    await other.close();
  }
  // One more run outside the rounds, profiled or traced when either is asked for.
  const extra = `paginate-${name.replace(/\W+/g, '')}`;
  if (process.env.BENCH_PROFILE_DIR || process.env.BENCH_TRACE_DIR)
    await traced(page, extra, () => profiled(page, extra, () => editAndPaginate(page, 10)));
  // The same floor rounds, set against the time until the spread on screen was right.
  const visibleMs = rounds.map((r) => r.visibleMs);
  const mid = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];
  printRatio({
    name: `paginate ${name}, visible spread after an edit`,
    goal: GOAL,
    min: Math.min(...visibleMs.map((ms, i) => ms / ratio.floorMs[i])),
    median: mid(visibleMs) / mid(ratio.floorMs),
    oursMs: visibleMs,
    floorMs: ratio.floorMs,
  });
  const longest = Math.max(...rounds.map((r) => r.longestBlockMs));
  // The page reports only tasks of over 50 ms.
  const block = longest > 0 ? `${longest.toFixed(0)} ms` : 'under 50 ms';
  console.log(
    `paginate ${name}: longest main-thread block ${block} (goal <= 100 ms, ${
      longest <= 100 ? 'within goal' : 'OFF GOAL'
    })`,
  );
  for (const r of rounds)
    if (r.overLimit.length) console.log(`  over 100 ms: ${r.overLimit.join(', ')}`);
  await page.close();
  return mid(ratio.oursMs);
}

// Each book's median run, so the larger one can be set against the smaller.
const medians: Record<string, number> = {};

test('paginate 100,000 words (25 chapters x 4 scenes x 1,000 words)', async () => {
  medians.small = await benchBook('100k words', 25, 4);
});

test('paginate 300,000 words (60 chapters x 5 scenes x 1,000 words)', async () => {
  medians.large = await benchBook('300k words', 60, 5);
  // Three times the words: about three times the time when the run is linear in them.
  if (medians.small)
    console.log(
      `paginate 300k / 100k words: time ratio ${(medians.large / medians.small).toFixed(2)} (linear is 3)`,
    );
});
