// What a key costs in the desktop window: 100 real X keys (xdotool, 5 ms apart)
// typed into each place an author types on the board and in Write, timed by the
// page from the first key's arrival until the frame that shows the last, against
// the floor of the same keys in a bare contenteditable holding the same text in
// the same window. WebDriver only opens the places and reads the figures.
import { spawnSync } from 'node:child_process';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { seedProject, sqlText } from '../../ui/e2e/seed';
import { click, findAll, rect } from '../../ui/e2e/webdriver';
import { setupWindow, type OpenWindow } from '../../ui/e2e/windowHarness';
import { interleaved, printRatio, type Ratio } from '../page/measure';

const ROUNDS = Number(process.env.KEY_BENCH_ROUNDS ?? 5);
const GOAL = 2;
// A pattern naming the places to measure (all by default).
const ONLY = new RegExp(process.env.KEY_BENCH_ONLY ?? '');
const KEYS = 100;
const KEY_GAP_MS = 5;
// Letters and spaces only: no key the editors turn into something else.
const TYPED = 'check the tide tables before the boats go out '.repeat(3).slice(0, KEYS);

const win = setupWindow();
let w: OpenWindow;

function words(count: number): string {
  const pool = 'the keeper climbed the stairs again before dawn to wind the great clock'.split(' ');
  const paragraphs: string[] = [];
  for (let done = 0; done < count; done += 20) {
    const n = Math.min(20, count - done);
    const piece = Array.from({ length: n }, (_, i) => pool[(done / 20 + i) % pool.length]);
    paragraphs.push(`<p>${piece.join(' ')}.</p>`);
  }
  return paragraphs.join('');
}

const richText = (html: string, vAlign: string) => JSON.stringify({ html, fontSize: null, vAlign });

function xdotool(...args: string[]): string {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${run.stderr}`);
  return run.stdout;
}

/** Gives the program's window the X keyboard focus, so typed keys reach it. */
function focusWindow(): void {
  const ids = xdotool('search', '--onlyvisible', '--name', '^Vesprel Corvane$').trim().split('\n');
  xdotool('windowactivate', '--sync', ids[ids.length - 1]);
}

// In the page: counts keydowns from now on, notes when the first arrives and,
// once the last has, when the frame that shows it is done.
const ARM = `
  const [keys] = args;
  const bench = (window.__keyBench = { keys: 0, start: null, end: null });
  window.__keyBenchOff?.();
  const onKey = () => {
    bench.keys++;
    if (bench.start === null) bench.start = performance.now();
    if (bench.keys !== keys) return;
    requestAnimationFrame(() => {
      // The frame's own work and paint come before this message.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { bench.end = performance.now(); };
      channel.port2.postMessage(0);
    });
  };
  window.addEventListener('keydown', onKey, true);
  window.__keyBenchOff = () => window.removeEventListener('keydown', onKey, true);
  return true;`;

// In the page: waits (up to about 20 s, under the driver's script limit) for the
// last key's frame and answers the figures, or null when it is not there yet. The
// driver is not asked anything while the keys come: its calls take the page's time.
const FIGURES = `
  const until = performance.now() + 20000;
  while (window.__keyBench.end === null && performance.now() < until)
    await new Promise((r) => setTimeout(r, 50));
  return window.__keyBench.end === null ? null : window.__keyBench;`;

/** Types the keys with real X input and answers the milliseconds a key. */
async function typeAndTime(shows: string): Promise<number> {
  await w.run(ARM, KEYS);
  xdotool('type', '--delay', String(KEY_GAP_MS), TYPED);
  let figures: { keys: number; start: number; end: number } | null = null;
  for (let tries = 0; figures === null && tries < 6; tries++) figures = await w.run(FIGURES);
  await w.run(`window.__keyBenchOff?.(); return true;`);
  if (figures === null) throw new Error('the last key never showed');
  const text = await w.run<string>(shows);
  if (!text.includes(TYPED.trimEnd()))
    throw new Error(`the keys did not all land: ${text.slice(-200)}`);
  return (figures.end - figures.start) / KEYS;
}

// The floor: a bare editable element over the page, holding what the place holds,
// with the focus.
const FLOOR = `
  const [html] = args;
  document.getElementById('key-floor')?.remove();
  const floor = document.createElement('div');
  floor.id = 'key-floor';
  floor.contentEditable = 'true';
  floor.style.cssText = 'position:fixed;left:40px;top:40px;width:700px;height:500px;overflow:auto;' +
    'z-index:2147483647;background:white;font:16px serif;white-space:pre-wrap;';
  floor.innerHTML = html;
  // Bare: nothing of the page hears its keys.
  for (const type of ['keydown', 'keypress', 'keyup', 'input', 'beforeinput'])
    floor.addEventListener(type, (e) => e.stopPropagation());
  document.body.appendChild(floor);
  floor.focus();
  return true;`;

// Puts the caret at the end of the focused editable element (an editor or a field).
const CARET_TO_END = `
  const el = document.activeElement;
  if (!el) return false;
  if (el instanceof HTMLInputElement) {
    el.setSelectionRange(el.value.length, el.value.length);
  } else {
    const range = document.createRange();
    range.selectNodeContents(el.lastElementChild ?? el);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  }
  // The editor takes the new selection with the next selection report.
  await new Promise((r) => setTimeout(r, 300));
  return true;`;

/** What the focused place holds, as markup for the floor. */
const HELD_MARKUP = `
  const el = document.activeElement;
  if (el instanceof HTMLInputElement) {
    const p = document.createElement('p');
    p.textContent = el.value;
    return p.outerHTML;
  }
  return el?.innerHTML ?? '';`;

interface Place {
  name: string;
  /** Opens the place for typing: afterwards the focus is in it. */
  open: () => Promise<void>;
  /** Answers what the place shows now (page script). */
  shows: string;
}

async function centreOf(css: string) {
  let box = { x: 0, y: 0, width: 0, height: 0 };
  await expect
    .poll(
      async () => {
        const [el] = await findAll(w.session, css);
        box = el ? await rect(w.session, el).catch(() => box) : box;
        return box.width;
      },
      { timeout: 30_000 },
    )
    .toBeGreaterThan(0);
  return {
    x: Math.round(box.x + box.width / 2),
    y: Math.round(box.y + box.height / 2),
  };
}

/**
 * Double-clicks the element as the page sees it: the driver's own double-click
 * falls apart into two clicks when the machine is busy.
 */
async function doubleClick(css: string) {
  await centreOf(css);
  await w.run(
    `document.querySelector(args[0]).dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
     return true;`,
    css,
  );
}

/** Waits for the editor or field in `css`, gives it the focus if it lacks it, caret at the end. */
async function focusedIn(css: string) {
  const editable = `${css} .ProseMirror, ${css} input`;
  await expect
    .poll(
      () =>
        w.run<boolean>(
          `const el = document.querySelector(args[0]);
           if (!el) return false;
           if (!el.contains(document.activeElement)) el.focus();
           return el.contains(document.activeElement);`,
          editable,
        ),
      { timeout: 30_000 },
    )
    .toBe(true);
  await w.run(CARET_TO_END);
}

let board = '';
const boardIds = { card: '', note: '', frame: '' };
const writeRoutes = new Map<number, string>();

async function showBoard() {
  await w.show(board);
  await centreOf(`[data-testid="note-${boardIds.note}"] .text-box`);
}

beforeAll(async () => {
  w = await win.open();
  const cards = Array.from({ length: 12 }, (_, i) => ({
    title: `Scene ${i + 1}`,
    content: words(300),
  }));
  const plan = seedProject(win, 'Board', [
    { title: 'Book', chapters: [{ title: 'One', scenes: cards }] },
  ]);
  const [card] = plan.sceneIds;
  win.sql(
    `UPDATE scenes SET ai_summary = ${sqlText(richText('<p>The keeper climbs before dawn.</p>', 'top'))}, mood = 'calm';`,
  );
  const run = (name: string, body: object) =>
    w.run<{ id: string }>(
      `const r = await fetch('/ipc/' + args[0], { method: 'POST',
         headers: { 'Content-Type': 'application/json', 'X-Vesprel-Body': 'inline' },
         body: JSON.stringify(args[1]) });
       if (!r.ok) throw await r.text();
       return r.json();`,
      name,
      body,
    );
  const note = await run('create_note', {
    projectId: plan.id,
    title: '',
    content: richText('<p style="text-align: center">Tide tables.</p>', 'center'),
    color: 'sky',
    tags: [],
  });
  const frame = await run('create_frame', {
    projectId: plan.id,
    title: 'Harbour',
    color: 'teal',
  });
  const at = (
    entity_type: string,
    entity_id: string,
    x: number,
    y: number,
    width: number,
    height: number,
  ) => ({
    entity_type,
    entity_id,
    x,
    y,
    width,
    height,
    collapsed: false,
  });
  await run('save_canvas_positions', {
    projectId: plan.id,
    positions: [
      at('frame', frame.id, 0, 0, 320, 220),
      at('note', note.id, 700, 0, 240, 200),
      ...plan.sceneIds.map((id, i) =>
        at('scene', id, 360 + (i % 6) * 260, i < 6 ? (i === 0 ? 0 : 300) : 600, 240, 240),
      ),
    ],
  });
  boardIds.card = card;
  boardIds.note = note.id;
  boardIds.frame = frame.id;
  board = `/projects/${plan.id}`;
  for (const count of [100, 5_000, 20_000, 50_000]) {
    const project = seedProject(win, `Write ${count}`, [
      {
        title: 'Book',
        chapters: [{ title: 'One', scenes: [{ title: 'Long', content: words(count) }] }],
      },
    ]);
    writeRoutes.set(count, `/projects/${project.id}?mode=write&scene=${project.sceneIds[0]}`);
  }
  focusWindow();
}, 300_000);

afterAll(async () => {
  await w?.quit();
});

function placeList(): Place[] {
  const note = `[data-testid="note-${boardIds.note}"]`;
  const card = `[data-testid="scene-card-${boardIds.card}"]`;
  const frame = `[data-testid="frame-${boardIds.frame}"]`;
  const textOf = (css: string) =>
    `const el = document.querySelector(${JSON.stringify(css)}); return el ? (el.value ?? el.textContent) : '';`;
  const places: Place[] = [
    {
      name: 'note',
      open: async () => {
        await click(w.session, (await findAll(w.session, `${note} .text-box`))[0]);
        await focusedIn(note);
      },
      shows: textOf(`${note} .ProseMirror`),
    },
    {
      name: 'summary',
      open: async () => {
        await doubleClick(`${card} .scene-card__summary`);
        await focusedIn(`${card} .scene-card__summary`);
      },
      shows: textOf(`${card} .scene-card__summary .ProseMirror`),
    },
    {
      name: 'card inline field (mood)',
      open: async () => {
        await doubleClick(`${card} .scene-card__footer [title*="mood"]`);
        await focusedIn(`${card} .scene-card__footer`);
      },
      shows: textOf(`${card} .scene-card__footer input`),
    },
    {
      name: 'frame title',
      open: async () => {
        await doubleClick(`${frame} .frame-node__title`);
        await focusedIn(frame);
      },
      shows: textOf(`${frame} input`),
    },
  ];
  return places;
}
// Leaves the place the last round typed into (a field commits, a summary closes).
const LEAVE = `
  document.activeElement?.blur();
  await new Promise((r) => setTimeout(r, 500));
  return true;`;

async function measure(place: Place): Promise<Ratio> {
  return interleaved(
    `keys in ${place.name}`,
    GOAL,
    ROUNDS,
    async () => {
      await w.run(LEAVE);
      await place.open();
      return typeAndTime(place.shows);
    },
    async () => {
      await w.run(LEAVE);
      await place.open();
      const markup = await w.run<string>(HELD_MARKUP);
      await w.run(FLOOR, markup);
      await w.run(CARET_TO_END);
      const ms = await typeAndTime(`return document.getElementById('key-floor').textContent;`);
      await w.run(`document.getElementById('key-floor')?.remove(); return true;`);
      return ms;
    },
  );
}

test('a key typed on the board and in Write against a bare editable element', async () => {
  const results: Ratio[] = [];
  await showBoard();
  for (const place of placeList().filter((p) => ONLY.test(p.name))) {
    results.push(await measure(place));
    printRatio(results[results.length - 1]);
  }
  for (const [count, route] of writeRoutes) {
    if (!ONLY.test(`Write at ${count.toLocaleString('en')} words`)) continue;
    await w.show(route);
    const editor = '.scene-editor .ProseMirror';
    const place: Place = {
      name: `Write at ${count.toLocaleString('en')} words`,
      open: async () => {
        await centreOf(editor);
        await w.run(`document.querySelector(args[0]).focus(); return true;`, editor);
        await focusedIn('.scene-editor');
      },
      shows: `return document.querySelector(${JSON.stringify(editor)}).textContent;`,
    };
    results.push(await measure(place));
    printRatio(results[results.length - 1]);
  }
  console.log(`\nms a key over ${KEYS} X keys typed ${KEY_GAP_MS} ms apart, ${ROUNDS} rounds:`);
  for (const ratio of results) printRatio(ratio);
}, 3_600_000);
