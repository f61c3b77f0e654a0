// The plan canvas at a real book's size, against a floor the same browser draws:
// a static page holding the cards that lie in the view (their boxes, titles, book
// line and summary) at the same places, pan and zoom.
//
// Each scene holds a paragraph of about 360 words, a summary, a mood, a time of
// day and one character in its cast; every scene is placed (one row of cards per
// chapter, 270 px apart, rows 320 px apart), the characters too, and each scene is
// linked to the next.
//
// - First full draw: from opening the project until every card in the view is
//   drawn with its texts and the page has settled (no change for a while).
// - The longest main-thread block while the board opens (the page's long tasks).
// - Dragging a card on the largest canvas: the median time between frames while
//   the mouse moves, against dragging a box on the static page.
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchBrowser, startProgram, type RunningProgram } from '../../ui/e2e/harness';
import { seedProject, sqlText, type SeedBook } from '../../ui/e2e/seed';
import {
  interleaved,
  median,
  pageFromBuild,
  printRatio,
  profiled,
  ratioOf,
  traced,
} from './measure';

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
  title: string;
  crumb: string;
  summary: string;
}

interface Seeded {
  projectId: string;
  /** Every card by its node id. */
  boxes: Map<string, Box>;
  /** Every link, as the node ids of its two ends. */
  links: [string, string][];
}

/** The board as our page drew it: where it lies in the window, its pan and zoom. */
interface View {
  left: number;
  top: number;
  width: number;
  height: number;
  x: number;
  y: number;
  zoom: number;
}

const CARD = { width: 240, height: 280 };
const STEP = { x: 270, y: 320 };
const CHARACTER = { width: 200, height: 100 };
const QUIET_MS = 800;
// A page that has not settled by then counts as this long (the floor never comes near).
const GIVE_UP_MS = 180_000;
const BLOCK_GOAL_MS = 200;
// A card still to draw its texts: a long frame could otherwise pass for quiet.
const CARD_PENDING = '.scene-card:not(:has(.scene-card__summary))';
// Seven rounds: the floor swings with the machine's load, and a median of five
// still moved the ratio by a whole point between runs.
const ROUNDS = Number(process.env.CANVAS_BENCH_ROUNDS ?? 7);
// Runs only the case of this many scenes (e.g. 200), for a quicker look at one size.
const ONLY_SCENES = process.env.CANVAS_BENCH_SCENES;
// Set to 0 to leave out the drag on the largest board.
const WITH_DRAG = process.env.CANVAS_BENCH_DRAG !== '0';
// A second page build (e.g. the page before a change) whose first full draw is
// measured in the same rounds, against the same floor, for a before and after.
const OTHER_PAGE = process.env.CANVAS_BENCH_OTHER_PAGE;

let program: RunningProgram;
let browser: Browser;

beforeAll(async () => {
  [program, browser] = await Promise.all([startProgram(), launchBrowser()]);
});
afterAll(async () => {
  await browser?.close();
  await program?.stop();
});

function summaryOf(i: number): string {
  return (
    `Scene ${i + 1}: the harbour wakes before dawn, a letter changes hands, and ` +
    `someone on the pier lies about where they were the night the lamp went out.`
  );
}

const WORDS =
  'the keeper climbed the stairs again before dawn to wind the great clock while gulls turned above the nets and ropes of the quiet harbour'.split(
    ' ',
  );

/** One paragraph of about 360 words. */
function paragraphOf(i: number): string {
  const words = Array.from({ length: 360 }, (_, w) => WORDS[(i + w) % WORDS.length]);
  return `<p>${words.join(' ')}.</p>`;
}

const MOODS = ['tense', 'calm', 'eerie', 'joyful'];
const TIMES = ['dawn', 'midday', 'dusk', 'night'];

/** Seeds the project straight into the database: bridge commands one by one take minutes. */
function seed(
  bookCount: number,
  chaptersPerBook: number,
  scenesPerChapter: number,
  characters: number,
): Seeded {
  const books: SeedBook[] = Array.from({ length: bookCount }, (_b, b) => ({
    title: `Book ${b + 1}`,
    chapters: Array.from({ length: chaptersPerBook }, (_c, c) => ({
      title: `Chapter ${b * chaptersPerBook + c + 1}`,
      scenes: Array.from({ length: scenesPerChapter }, (_s, s) => {
        const i = (b * chaptersPerBook + c) * scenesPerChapter + s;
        return { title: `Scene ${i + 1}`, content: paragraphOf(i) };
      }),
    })),
  }));
  const project = seedProject(program, `Saga ${scenesIn(books)}`, books);
  const projectId = project.id;
  const boxes = new Map<string, Box>();
  const sql: string[] = [];
  const place = (type: string, id: string, x: number, y: number, w: number, h: number) =>
    sql.push(
      `INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height) VALUES ('${randomUUID()}', '${projectId}', '${type}', '${id}', ${x}, ${y}, ${w}, ${h});`,
    );
  const characterIds = Array.from({ length: characters }, () => randomUUID());
  characterIds.forEach((id, i) => {
    const name = `Character ${i + 1}`;
    sql.push(
      `INSERT INTO characters (id, project_id, name) VALUES ('${id}', '${projectId}', ${sqlText(name)});`,
    );
    const x = 0;
    const y = i * (CHARACTER.height + 20);
    place('character', id, x, y, CHARACTER.width, CHARACTER.height);
    boxes.set(`character:${id}`, {
      x,
      y,
      ...CHARACTER,
      title: name,
      crumb: 'Supporting',
      summary: '',
    });
  });
  let row = 0;
  let i = 0;
  project.books.forEach((book, b) =>
    book.chapters.forEach((chapter, c) => {
      chapter.scenes.forEach((scene, s) => {
        const summary = summaryOf(i);
        const aiSummary = JSON.stringify({
          html: `<p>${summary}</p>`,
          fontSize: null,
          vAlign: 'top',
        });
        sql.push(
          `UPDATE scenes SET ai_summary = ${sqlText(aiSummary)}, mood = '${MOODS[i % 4]}', time_of_day = '${TIMES[i % 4]}', word_count = 360 WHERE id = '${scene.id}';`,
          `INSERT INTO scene_characters (scene_id, character_id) VALUES ('${scene.id}', '${characterIds[i % characters]}');`,
        );
        const x = 300 + s * STEP.x;
        const y = row * STEP.y;
        place('scene', scene.id, x, y, CARD.width, CARD.height);
        boxes.set(`scene:${scene.id}`, {
          x,
          y,
          ...CARD,
          title: `Scene ${i + 1}`,
          crumb: `${books[b].title} › ${books[b].chapters![c].title}`,
          summary,
        });
        i++;
      });
      row++;
    }),
  );
  project.sceneIds
    .slice(1)
    .forEach((to, k) =>
      sql.push(
        `INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id, connection_type) VALUES ('${randomUUID()}', '${projectId}', 'scene', '${project.sceneIds[k]}', 'scene', '${to}', 'scene_to_scene');`,
      ),
    );
  program.sql(`BEGIN;\n${sql.join('\n')}\nCOMMIT;\n`);
  const links = project.sceneIds
    .slice(1)
    .map((to, k): [string, string] => [`scene:${project.sceneIds[k]}`, `scene:${to}`]);
  return { projectId, boxes, links };
}

function scenesIn(books: SeedBook[]): number {
  return books.flatMap((b) => b.chapters ?? []).flatMap((c) => c.scenes ?? []).length;
}

function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

/** The cards of our board that lie in its view (edges touching count). */
function inView(boxes: Map<string, Box>, view: View): Box[] {
  const left = -view.x / view.zoom;
  const top = -view.y / view.zoom;
  const right = left + view.width / view.zoom;
  const bottom = top + view.height / view.zoom;
  return [...boxes.values()].filter(
    (b) => b.x + b.width >= left && b.x <= right && b.y + b.height >= top && b.y <= bottom,
  );
}

/**
 * The floor: the cards that lie in the view (boxes, titles, book line and
 * summary), absolutely positioned at the board's pan and zoom, one of which can
 * be dragged.
 */
function floorPage(boxes: Box[], view: View): string {
  const cards = boxes
    .map(
      (b, i) =>
        `<div class="c" id="c${i}" style="left:${b.x}px;top:${b.y}px;width:${b.width}px;height:${b.height}px">` +
        `<div class="h">${escapeHtml(b.title)}</div><div class="b">${escapeHtml(b.crumb)}</div>` +
        `<div class="s">${escapeHtml(b.summary)}</div></div>`,
    )
    .join('');
  return `<!doctype html><html><head><meta charset="utf-8"><style>
body{margin:0;font-family:sans-serif;overflow:hidden}
#view{position:absolute;left:${view.left}px;top:${view.top}px;width:${view.width}px;height:${view.height}px;overflow:hidden}
#board{position:absolute;left:0;top:0;transform-origin:0 0;transform:translate(${view.x}px,${view.y}px) scale(${view.zoom})}
.c{position:absolute;box-sizing:border-box;border:1px solid #ccc;border-radius:8px;background:#fff;overflow:hidden}
.h{background:#7b5ea7;color:#fff;font-size:12px;padding:8px 12px}
.b{font-size:8px;padding:4px 12px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.s{font-size:11px;padding:6px 12px}
</style></head><body><div id="view"><div id="board">${cards}</div></div><script>
let dragged = null, start = null;
addEventListener('mousedown', (e) => {
  dragged = e.target.closest('.c');
  if (dragged) start = { x: e.clientX, y: e.clientY, left: dragged.offsetLeft, top: dragged.offsetTop };
});
addEventListener('mousemove', (e) => {
  if (!dragged) return;
  const zoom = ${view.zoom};
  dragged.style.left = (start.left + (e.clientX - start.x) / zoom) + 'px';
  dragged.style.top = (start.top + (e.clientY - start.y) / zoom) + 'px';
});
addEventListener('mouseup', () => { dragged = null; });
</script></body></html>`;
}

// Records the time of the first frame after the latest change of the document.
const SETTLE_WATCH = `(() => {
  const w = window;
  w.__lastChange = performance.now();
  w.__lastFrame = performance.now();
  const seen = () => {
    w.__lastChange = performance.now();
    requestAnimationFrame(() => { w.__lastFrame = performance.now(); });
  };
  new MutationObserver(seen).observe(document, {
    subtree: true, childList: true, attributes: true, characterData: true,
  });
})();`;

// The page's long tasks (over 50 ms), kept from its very start.
const LONG_TASKS = `(() => {
  window.__longest = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
  }).observe({ type: 'longtask', buffered: true });
})();`;

async function freshPage(
  viewport = { width: 1280, height: 800 },
  pageDir?: string,
): Promise<{
  context: BrowserContext;
  page: Page;
}> {
  const context = await browser.newContext({ viewport });
  await context.addCookies([
    { name: 'vesprel_secret', value: program.secret, url: program.baseUrl },
  ]);
  await context.addInitScript(`(() => {
    try {
      localStorage.setItem('vesprel:canvas-tutorial-complete', '1');
      localStorage.setItem('vesprel:getting-started-dismissed', 'true');
    } catch {}
  })();`);
  await context.addInitScript(SETTLE_WATCH);
  await context.addInitScript(LONG_TASKS);
  await pageFromBuild(context, program.baseUrl, pageDir);
  return { context, page: await context.newPage() };
}

/**
 * Milliseconds from navigation start until the frame after the last change, once
 * the ready element is there, no pending one is left and the page is quiet.
 */
async function settledAt(page: Page, ready: string, pending = ''): Promise<number> {
  try {
    await page.waitForFunction(
      ({ ready: selector, pending: waiting, quiet }) => {
        const w = window as unknown as { __lastChange: number };
        return (
          document.querySelector(selector) !== null &&
          (waiting === '' || document.querySelector(waiting) === null) &&
          performance.now() - w.__lastChange > quiet
        );
      },
      { ready, pending, quiet: QUIET_MS },
      { timeout: GIVE_UP_MS, polling: 100 },
    );
  } catch {
    return GIVE_UP_MS;
  }
  return page.evaluate(() => (window as unknown as { __lastFrame: number }).__lastFrame);
}

interface Open {
  ms: number;
  longestBlockMs: number;
  view: View;
}

/** Opens the project's board, checks that every card in its view is drawn, and times it. */
async function openOurs(seeded: Seeded, page: Page): Promise<Open> {
  await page.goto(`${program.baseUrl}#/projects/${seeded.projectId}`);
  const ms = await settledAt(page, '.scene-card .scene-card__summary', CARD_PENDING);
  const drawn = await page.evaluate(() => {
    const board = document.querySelector('.react-flow')!.getBoundingClientRect();
    const transform = document.querySelector<HTMLElement>('.react-flow__viewport')!.style.transform;
    const [x, y, zoom] = (
      /translate\(([-\d.e]+)px, ?([-\d.e]+)px\) scale\(([-\d.e]+)\)/.exec(transform) ?? []
    )
      .slice(1)
      .map(Number);
    const cards: Record<string, { title: string; summary: string }> = {};
    for (const el of document.querySelectorAll('.react-flow__node')) {
      cards[el.getAttribute('data-id')!] = {
        title:
          el.querySelector('.scene-card__title, .entity-node__name, h3, strong')?.textContent ??
          el.textContent ??
          '',
        summary: el.querySelector('.scene-card__summary')?.textContent ?? '',
      };
    }
    return {
      view: {
        left: board.left,
        top: board.top,
        width: board.width,
        height: board.height,
        x,
        y,
        zoom,
      },
      cards,
      links: document.querySelectorAll('.react-flow__edge').length,
      longest: (window as unknown as { __longest: number }).__longest,
    };
  });
  // Every card that lies in the view is drawn with its title and summary.
  const wanting = [...seeded.boxes]
    .filter(([, box]) => inView(new Map([['', box]]), drawn.view).length > 0)
    .filter(([id, box]) => {
      const card = drawn.cards[id];
      return !card || !card.title.includes(box.title) || !card.summary.includes(box.summary);
    });
  if (wanting.length > 0)
    throw new Error(`${wanting.length} cards in the view are not drawn with their texts`);
  // Every link between two cards in the view is drawn.
  const seen = (id: string) =>
    inView(new Map([['', seeded.boxes.get(id)!]]), drawn.view).length > 0;
  const linksInView = seeded.links.filter(([from, to]) => seen(from) && seen(to)).length;
  if (drawn.links < linksInView)
    throw new Error(`${drawn.links} links drawn of the ${linksInView} between cards in the view`);
  return { ms, longestBlockMs: drawn.longest, view: drawn.view };
}

async function firstDrawOurs(seeded: Seeded, blocks: number[], pageDir?: string): Promise<number> {
  const { context, page } = await freshPage(undefined, pageDir);
  try {
    const open = await openOurs(seeded, page);
    blocks.push(open.longestBlockMs);
    return open.ms;
  } finally {
    await context.close();
  }
}

/** One open outside the rounds: the view the floor draws, and a trace or profile when asked for. */
async function warmUp(seeded: Seeded, name: string): Promise<View> {
  const { context, page } = await freshPage();
  try {
    return (await traced(page, name, () => profiled(page, name, () => openOurs(seeded, page))))
      .view;
  } finally {
    await context.close();
  }
}

async function firstDrawFloor(html: string, count: number): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.route('**/floor.html', (route) =>
      route.fulfill({ body: html, contentType: 'text/html' }),
    );
    await page.goto(`${program.baseUrl}floor.html`);
    return await settledAt(page, `#c${count - 1}`);
  } finally {
    await context.close();
  }
}

// Median time between animation frames while the mouse drags from the point.
async function dragFrames(page: Page, from: { x: number; y: number }): Promise<number> {
  await page.evaluate(() => {
    const w = window as unknown as { __frames: number[]; __framing: boolean };
    w.__frames = [];
    w.__framing = true;
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      w.__frames.push(now - last);
      last = now;
      if (w.__framing) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 60; i++) await page.mouse.move(from.x + i * 4, from.y + i * 2);
  await page.mouse.up();
  const frames = await page.evaluate(() => {
    const w = window as unknown as { __frames: number[]; __framing: boolean };
    w.__framing = false;
    return w.__frames.slice(1);
  });
  return median(frames);
}

/** The point nearest the view's middle of the card (or box) nearest it. */
function middleCard(page: Page, selector: string): Promise<{ x: number; y: number }> {
  return page.evaluate((sel) => {
    const view = document.querySelector('.react-flow, #view')!.getBoundingClientRect();
    const mid = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
    let best: DOMRect | null = null;
    let distance = Infinity;
    for (const card of document.querySelectorAll(sel)) {
      const r = card.getBoundingClientRect();
      const d = Math.hypot(r.x + r.width / 2 - mid.x, r.y + r.height / 2 - mid.y);
      if (d < distance) [best, distance] = [r, d];
    }
    // The card's upper part: its header and book line start a drag at any zoom.
    return {
      x: best!.x + best!.width / 2,
      y: best!.y + Math.min(best!.height / 4, 10),
    };
  }, selector);
}

async function dragOurs(seeded: Seeded): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.goto(`${program.baseUrl}#/projects/${seeded.projectId}`);
    await settledAt(page, '.scene-card .scene-card__summary', CARD_PENDING);
    // A card cut by the view's edge would pan the board all the drag.
    return await dragFrames(page, await middleCard(page, '.scene-card'));
  } finally {
    await context.close();
  }
}

async function dragFloor(html: string): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.route('**/floor.html', (route) =>
      route.fulfill({ body: html, contentType: 'text/html' }),
    );
    await page.goto(`${program.baseUrl}floor.html`);
    await settledAt(page, '#c0');
    return await dragFrames(page, await middleCard(page, '.c'));
  } finally {
    await context.close();
  }
}

function printLongest(name: string, blocks: number[]): void {
  const longest = Math.max(...blocks);
  console.log(
    `${name}: longest main-thread block while opening ` +
      `median ${median(blocks).toFixed(0)} ms, max ${longest.toFixed(0)} ms ` +
      `(goal <= ${BLOCK_GOAL_MS} ms, ${longest <= BLOCK_GOAL_MS ? 'within goal' : 'OFF GOAL'})`,
  );
}

for (const [books, chapters, scenes, characters, goal, withDrag] of [
  [4, 5, 10, 40, 5, false],
  [10, 10, 20, 200, 8, WITH_DRAG],
] as const) {
  const total = books * chapters * scenes;
  if (ONLY_SCENES && Number(ONLY_SCENES) !== total) continue;
  test(`plan canvas with ${total} scenes`, async () => {
    const seeded = seed(books, chapters, scenes, characters);
    const view = await warmUp(seeded, `canvas-${total}`);
    const shown = inView(seeded.boxes, view);
    const html = floorPage(shown, view);
    const name =
      `first full draw, ${total} scenes / ${characters} characters / ${total - 1} links ` +
      `(${shown.length} cards in view)`;
    const blocks: number[] = [];
    const other = { ms: [] as number[], blocks: [] as number[] };
    // The other page goes before ours in every other round, so neither always follows the floor.
    const drawOther = async () =>
      other.ms.push(await firstDrawOurs(seeded, other.blocks, OTHER_PAGE));
    const ratio = await interleaved(
      name,
      goal,
      ROUNDS,
      async (round) => {
        if (OTHER_PAGE && round % 2 === 1) await drawOther();
        const ms = await firstDrawOurs(seeded, blocks);
        if (OTHER_PAGE && round % 2 === 0) await drawOther();
        return ms;
      },
      () => firstDrawFloor(html, shown.length),
    );
    printRatio(ratio);
    printLongest(`plan canvas ${total} scenes`, blocks);
    if (OTHER_PAGE) {
      printRatio(ratioOf(`${name}, other page`, goal, other.ms, ratio.floorMs));
      printLongest(`plan canvas ${total} scenes, other page`, other.blocks);
    }
    if (withDrag)
      printRatio(
        await interleaved(
          `drag a card, ${total} scenes (median frame)`,
          3,
          ROUNDS,
          () => dragOurs(seeded),
          () => dragFloor(html),
        ),
      );
  });
}
