// The plan canvas at a real book's size, against a floor the same browser draws:
// a static page with the same number of absolutely positioned boxes holding the
// same card texts at the same places.
//
// - First full draw: from opening the project until every card in the view is
//   drawn with its texts and the page has settled (no change for a while).
// - Dragging a card on the largest canvas: the median time between frames while
//   the mouse moves, against dragging a box on the static page.
import { afterAll, beforeAll, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchBrowser, startProgram, type RunningProgram } from '../../ui/e2e/harness';
import { interleaved, printRatio } from './measure';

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
  boxes: Box[];
}

const CARD = { width: 240, height: 200 };
const COLUMNS = 20;
const QUIET_MS = 800;
// A page that has not settled by then counts as this long (the floor never comes near).
const GIVE_UP_MS = 180_000;
// Seven rounds: the floor swings with the machine's load, and a median of five
// still moved the ratio by a whole point between runs.
const ROUNDS = Number(process.env.CANVAS_BENCH_ROUNDS ?? 7);
// Runs only the case of this many scenes (e.g. 200), for a quicker look at one size.
const ONLY_SCENES = process.env.CANVAS_BENCH_SCENES;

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

/** Seeds a project over the bridge, as the page's own commands would build it. */
async function seed(scenes: number, characters: number, links: number): Promise<Seeded> {
  const ipc = program.ipc.bind(program);
  const project = await ipc<{ id: string }>('create_project', {
    title: `Saga ${scenes}`,
    genres: [],
  });
  const projectId = project.id;
  const books = Math.max(1, Math.round(scenes / 200));
  const chaptersPerBook = 10;
  const perChapter = Math.ceil(scenes / (books * chaptersPerBook));
  const sceneIds: string[] = [];
  const boxes: Box[] = [];
  const positions: Record<string, unknown>[] = [];
  for (let b = 0; b < books && sceneIds.length < scenes; b++) {
    const book = await ipc<{ id: string; title: string }>('create_book', {
      projectId,
      title: `Book ${b + 1}`,
    });
    for (let c = 0; c < chaptersPerBook && sceneIds.length < scenes; c++) {
      const chapterTitle = `Chapter ${b * chaptersPerBook + c + 1}`;
      const chapter = await ipc<{ id: string }>('create_chapter', {
        bookId: book.id,
        title: chapterTitle,
      });
      for (let s = 0; s < perChapter && sceneIds.length < scenes; s++) {
        const i = sceneIds.length;
        const title = `Scene ${i + 1}`;
        const scene = await ipc<{ id: string }>('create_scene', {
          chapterId: chapter.id,
          title,
        });
        const summary = summaryOf(i);
        await ipc('update_scene', {
          id: scene.id,
          aiSummary: JSON.stringify({
            html: `<p>${summary}</p>`,
            fontSize: null,
            vAlign: 'top',
          }),
        });
        sceneIds.push(scene.id);
        const x = 300 + (i % COLUMNS) * (CARD.width + 40);
        const y = Math.floor(i / COLUMNS) * (CARD.height + 40);
        positions.push({
          entity_type: 'scene',
          entity_id: scene.id,
          x,
          y,
          width: CARD.width,
          height: CARD.height,
          collapsed: false,
        });
        boxes.push({
          x,
          y,
          ...CARD,
          title,
          crumb: `${book.title} › ${chapterTitle}`,
          summary,
        });
      }
    }
  }
  for (let i = 0; i < characters; i++) {
    const name = `Character ${i + 1}`;
    const character = await ipc<{ id: string }>('create_character', {
      projectId,
      name,
    });
    const x = 0;
    const y = i * 120;
    positions.push({
      entity_type: 'character',
      entity_id: character.id,
      x,
      y,
      width: 220,
      height: 100,
      collapsed: false,
    });
    boxes.push({
      x,
      y,
      width: 220,
      height: 100,
      title: name,
      crumb: 'Supporting',
      summary: '',
    });
    await ipc('assign_character_to_scene', {
      sceneId: sceneIds[(i * 7) % sceneIds.length],
      characterId: character.id,
    });
  }
  await ipc('save_canvas_positions', { projectId, positions });
  const connections = [];
  for (let i = 0; i < links && i + 1 < sceneIds.length; i++)
    connections.push({
      from_type: 'scene',
      from_id: sceneIds[i],
      to_type: 'scene',
      to_id: sceneIds[i + 1],
      connection_type: 'scene_to_scene',
    });
  await ipc('save_canvas_connections', { projectId, connections });
  return { projectId, boxes };
}

function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

/** The floor: the same boxes and texts, absolutely positioned, with a box that can be dragged. */
function floorPage(boxes: Box[]): string {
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
#board{position:absolute;left:0;top:0;transform-origin:0 0}
.c{position:absolute;box-sizing:border-box;border:1px solid #ccc;border-radius:8px;background:#fff;overflow:hidden}
.h{background:#7b5ea7;color:#fff;font-size:12px;padding:8px 12px}
.b{font-size:8px;padding:4px 12px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.s{font-size:11px;padding:6px 12px}
</style></head><body><div id="board">${cards}</div><script>
let dragged = null, start = null;
addEventListener('mousedown', (e) => {
  dragged = e.target.closest('.c');
  if (dragged) start = { x: e.clientX - dragged.offsetLeft, y: e.clientY - dragged.offsetTop };
});
addEventListener('mousemove', (e) => {
  if (!dragged) return;
  dragged.style.left = (e.clientX - start.x) + 'px';
  dragged.style.top = (e.clientY - start.y) + 'px';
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

async function freshPage(viewport = { width: 1280, height: 800 }): Promise<{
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
  return { context, page: await context.newPage() };
}

/** Milliseconds from navigation start until the frame after the last change, once quiet. */
async function settledAt(page: Page, ready: string): Promise<number> {
  try {
    await page.waitForFunction(
      ({ ready: selector, quiet }) => {
        const w = window as unknown as { __lastChange: number };
        return (
          document.querySelector(selector) !== null && performance.now() - w.__lastChange > quiet
        );
      },
      { ready, quiet: QUIET_MS },
      { timeout: GIVE_UP_MS, polling: 100 },
    );
  } catch {
    return GIVE_UP_MS;
  }
  return page.evaluate(() => (window as unknown as { __lastFrame: number }).__lastFrame);
}

async function firstDrawOurs(seeded: Seeded): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.goto(`${program.baseUrl}#/projects/${seeded.projectId}`);
    const ms = await settledAt(page, '.scene-card .scene-card__summary');
    // Every card that lies in the view is drawn with its title and summary.
    const missing = await page.evaluate(() => {
      const board = document.querySelector('.react-flow')!.getBoundingClientRect();
      let count = 0;
      for (const el of document.querySelectorAll('.scene-card')) {
        const r = el.getBoundingClientRect();
        const inView =
          r.right > board.left &&
          r.left < board.right &&
          r.bottom > board.top &&
          r.top < board.bottom;
        if (inView && !el.querySelector('.scene-card__title')?.textContent) count++;
      }
      return count;
    });
    if (missing > 0) throw new Error(`${missing} cards in the view are drawn without their title`);
    return ms;
  } finally {
    await context.close();
  }
}

async function firstDrawFloor(seeded: Seeded, html: string): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.route('**/floor.html', (route) =>
      route.fulfill({ body: html, contentType: 'text/html' }),
    );
    await page.goto(`${program.baseUrl}floor.html`);
    return await settledAt(page, `#c${seeded.boxes.length - 1}`);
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
  const sorted = [...frames].sort((a, b) => a - b);
  return sorted[sorted.length >> 1] ?? GIVE_UP_MS;
}

async function dragOurs(seeded: Seeded): Promise<number> {
  const { context, page } = await freshPage();
  try {
    await page.goto(`${program.baseUrl}#/projects/${seeded.projectId}`);
    await settledAt(page, '.scene-card .scene-card__summary');
    // The card nearest the middle of the view, as the floor's box lies wholly in
    // its page: a card cut by the view's edge would pan the board all the drag.
    const from = await page.evaluate(() => {
      const view = document.querySelector('.react-flow')!.getBoundingClientRect();
      const mid = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
      let best: Element | null = null;
      let distance = Infinity;
      for (const card of document.querySelectorAll('.scene-card')) {
        const r = card.getBoundingClientRect();
        const d = Math.hypot(r.x + r.width / 2 - mid.x, r.y + r.height / 2 - mid.y);
        if (d < distance) [best, distance] = [card, d];
      }
      const crumb = best!.querySelector('.scene-card__breadcrumb')!.getBoundingClientRect();
      return { x: crumb.x + crumb.width / 2, y: crumb.y + crumb.height / 2 };
    });
    return await dragFrames(page, from);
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
    const box = (await page.locator('#c45 .b').boundingBox())!;
    return await dragFrames(page, {
      x: box.x + box.width / 2,
      y: box.y + box.height / 2,
    });
  } finally {
    await context.close();
  }
}

for (const [scenes, characters, links, withDrag] of [
  [200, 40, 199, false],
  [2000, 200, 1999, true],
] as const) {
  if (ONLY_SCENES && Number(ONLY_SCENES) !== scenes) continue;
  test(`plan canvas with ${scenes} scenes`, async () => {
    const seeded = await seed(scenes, characters, links);
    const html = floorPage(seeded.boxes);
    printRatio(
      await interleaved(
        `first full draw, ${scenes} scenes / ${characters} characters / ${links} links`,
        10,
        ROUNDS,
        () => firstDrawOurs(seeded),
        () => firstDrawFloor(seeded, html),
      ),
    );
    if (withDrag)
      printRatio(
        await interleaved(
          `drag a card, ${scenes} scenes (median frame)`,
          3,
          ROUNDS,
          () => dragOurs(seeded),
          () => dragFloor(html),
        ),
      );
  });
}
