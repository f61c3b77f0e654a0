// Records made on the board whose create answers late, in the real window with
// real X input: the new card or frame shows at once under a temporary id, the
// author works on it at once, and the program's answer comes while they do.
// What was typed stays in the record it was typed in (also the keys typed as
// the answer comes), and nothing is made that the author took away. Each case runs on the whole machine and with the
// program on one CPU, where the page falls furthest behind.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
import {
  clickXPath,
  ipcInPage,
  openFocused,
  placed,
  seedHarbour,
  shown,
  storedSceneText,
  pointerTo as at,
} from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const longer = 180_000;

const openWindow = (oneCpu: boolean) => openFocused(win, oneCpu);

/**
 * From now on the page gets the answers of its creates only when `answerCreates`
 * lets them go: the commands run, their answers wait, as on a busy machine.
 */
async function holdCreateAnswers(w: OpenWindow) {
  await w.run(`const real = window.fetch.bind(window);
    window.heldAnswers = [];
    window.fetch = (input, init) => {
      const answer = real(input, init);
      if (!/\\/ipc\\/create_/.test(String(input))) return answer;
      return new Promise((resolve, reject) =>
        window.heldAnswers.push(() => answer.then(resolve, reject)));
    };`);
}
const heldAnswers = (w: OpenWindow) => w.run<number>('return window.heldAnswers.length;');
const answerCreates = (w: OpenWindow) =>
  w.run('for (const go of window.heldAnswers.splice(0)) go();');

/** The record id of the one node the selector finds, from its test id. */
const nodeId = (w: OpenWindow, css: string, prefix: string) =>
  w.run<string | null>(
    `const el = document.querySelectorAll(args[0]);
     return el.length === 1 ? el[0].dataset.testid.slice(args[1].length) : null;`,
    css,
    prefix,
  );

/** What the one-line field being edited shows, or null when none has the focus. */
const fieldText = (w: OpenWindow) =>
  w.run<string | null>(
    `const el = document.activeElement;
     return el && el.classList.contains('inline-field') ? el.value : null;`,
  );

const frameTitles = (projectId: string) =>
  value(`SELECT title FROM frames WHERE project_id = ${sqlText(projectId)} ORDER BY title;`);
const sceneTitles = (projectId: string) =>
  value(
    `SELECT s.title FROM scenes s JOIN chapters c ON c.id = s.chapter_id JOIN books b ON b.id = c.book_id WHERE b.project_id = ${sqlText(projectId)} ORDER BY s.title;`,
  );

/** Makes a frame from the toolbar; answers its node's temporary id. */
async function newFrame(w: OpenWindow) {
  await clickXPath(w, `//button[@aria-label='Frame']`);
  await clickXPath(w, `//button[contains(@class, 'vc-preset')]`);
  await shown(w, '[data-testid^="frame-temp-"]');
  return nodeId(w, '[data-testid^="frame-temp-"]', 'frame-');
}

/** Makes a scene with the Dawn card's quick-add button below it (Noon stands on its right); answers its card's temporary id. */
async function newScene(w: OpenWindow, dawn: string) {
  const card = await placed(w, `[data-testid="scene-card-${dawn}"]`);
  w.xdo(...at(card.centre));
  const add = await placed(
    w,
    `[data-testid="scene-card-${dawn}"] [data-testid="quick-add-bottom"]`,
  );
  w.xdo(...at(add.centre), 'click', '1');
  await shown(w, '[data-testid^="scene-card-temp-"]');
  return nodeId(w, '[data-testid^="scene-card-temp-"]', 'scene-card-');
}

const frameCount = (projectId: string) =>
  value(`SELECT count(*) FROM frames WHERE project_id = ${sqlText(projectId)};`);

/** A stored frame "Moorings" placed on the board below the cards. */
async function placeFrame(w: OpenWindow, projectId: string) {
  const { id } = await ipcInPage<{ id: string }>(w, 'create_frame', {
    projectId,
    title: 'Moorings',
    color: 'teal',
  });
  await ipcInPage(w, 'save_canvas_positions', {
    projectId,
    positions: [
      {
        entity_type: 'frame',
        entity_id: id,
        x: 0,
        y: 420,
        width: 400,
        height: 240,
        collapsed: false,
      },
    ],
  });
  return id;
}

/** Selects the frame with a click inside it, below its title. */
async function selectFrame(w: OpenWindow, id: string) {
  const frame = await placed(w, `[data-testid="frame-${id}"]`);
  w.xdo(...at(frame.centre), 'click', '1');
  await expect
    .poll(
      () =>
        w.run<boolean>(
          `return !!document.querySelector(args[0])?.closest('.react-flow__node.selected');`,
          `[data-testid="frame-${id}"]`,
        ),
      { timeout: 40_000 },
    )
    .toBe(true);
}

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each([
    ['a frame', 'frame', '.frame-node__title'],
    ['a scene card', 'scene', '.scene-card__title'],
  ])(
    "%s's title typed before its create answers, the answer coming mid-word: the title takes every key",
    async (_, kind, titleCss) => {
      const w = await openWindow(oneCpu);
      const project = seedHarbour(win, `Late ${kind}`, '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__title`);
      await holdCreateAnswers(w);
      const temp = kind === 'frame' ? await newFrame(w) : await newScene(w, dawn);
      expect(temp).toMatch(/^temp-/);
      const prefix = kind === 'frame' ? 'frame-' : 'scene-card-';
      const title = await placed(w, `[data-testid="${prefix}${temp}"] ${titleCss}`);
      w.xdo(...at(title.centre), 'click', '--repeat', '2', '--delay', '80', '1');
      await expect.poll(() => fieldText(w), { timeout: 40_000 }).not.toBeNull();
      w.xdo('type', '--delay', '40', 'Tide');
      await expect.poll(() => fieldText(w), { timeout: 40_000 }).toBe('Tide');
      await expect.poll(() => heldAnswers(w), { timeout: 40_000 }).toBeGreaterThan(0);
      await answerCreates(w);
      // The card or frame is drawn anew under its stored id.
      await expect
        .poll(
          () =>
            w.run<number>(
              `return document.querySelectorAll(args[0]).length;`,
              `[data-testid="${prefix}${temp}"]`,
            ),
          {
            timeout: 40_000,
          },
        )
        .toBe(0);
      w.xdo('type', '--delay', '40', 's turn');
      w.xdo('key', 'BackSpace', 'Return');
      const stored = kind === 'frame' ? frameTitles : sceneTitles;
      const expected = kind === 'frame' ? 'Tides tur' : 'Dawn\nNoon\nTides tur';
      await expect.poll(() => stored(project.id), { timeout: 40_000 }).toBe(expected);
      await w.quit();
    },
    longer,
  );

  test.each([
    ["a note's text", 'note'],
    ["a frame's title", 'frame'],
  ])(
    '%s typed before its create answers, the keys going on as the answer comes: it takes every key',
    async (_, kind) => {
      const w = await openWindow(oneCpu);
      const project = seedHarbour(win, `Late ${kind} text`, '<p>Noon came.</p>');
      await w.show(`/projects/${project.id}`);
      await placed(w, `[data-testid="scene-card-${project.sceneIds[0]}"] .scene-card__title`);
      await holdCreateAnswers(w);
      let shownText: () => Promise<string | null>;
      let stored: () => string;
      if (kind === 'note') {
        await clickXPath(w, `//button[@aria-label='Sticky Note']`);
        await clickXPath(w, `//button[contains(@class, 'vc-swatch')]`);
        const body = await placed(w, '[data-testid^="note-temp-"] .note-node__body');
        w.xdo(...at(body.centre), 'click', '1');
        shownText = () =>
          w.run<string | null>(
            `const el = document.activeElement;
             return el?.isContentEditable && el.closest('.note-node') ? el.textContent : null;`,
          );
        stored = () =>
          value(`SELECT content FROM notes WHERE project_id = ${sqlText(project.id)};`).replace(
            /^.*>(.*)<.*$/,
            '$1',
          );
      } else {
        const temp = await newFrame(w);
        const title = await placed(w, `[data-testid="frame-${temp}"] .frame-node__title`);
        w.xdo(...at(title.centre), 'click', '--repeat', '2', '--delay', '80', '1');
        shownText = () => fieldText(w);
        stored = () => frameTitles(project.id);
      }
      await expect.poll(shownText, { timeout: 40_000 }).not.toBeNull();
      w.xdo('type', '--delay', '40', 'Tide');
      await expect.poll(shownText, { timeout: 40_000 }).toBe('Tide');
      await expect.poll(() => heldAnswers(w), { timeout: 40_000 }).toBeGreaterThan(0);
      // The keys come while the page takes the answer and draws the node anew.
      await answerCreates(w);
      w.xdo('type', '--delay', '40', 's turn');
      await expect.poll(shownText, { timeout: 40_000 }).toBe('Tides turn');
      if (kind === 'frame') w.xdo('key', 'Return');
      await expect.poll(stored, { timeout: 40_000 }).toBe('Tides turn');
      await w.quit();
    },
    longer,
  );

  test(
    'a new card opened in Write from its menu before its create answers: the words typed at once go into its scene',
    async () => {
      const w = await openWindow(oneCpu);
      const project = seedHarbour(win, 'Opened early', '<p>Noon came.</p>');
      const [dawn, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__title`);
      await holdCreateAnswers(w);
      const temp = await newScene(w, dawn);
      const header = await placed(w, `[data-testid="scene-card-${temp}"] .scene-card__header`);
      w.xdo(...at(header.centre), 'click', '3');
      await clickXPath(w, `//*[@role='menuitem'][normalize-space()='Open in Editor']`);
      w.xdo('type', '--delay', '40', ' Early words');
      await expect.poll(() => heldAnswers(w), { timeout: 40_000 }).toBeGreaterThan(0);
      await answerCreates(w);
      const made = () =>
        value(
          `SELECT s.content FROM scenes s JOIN chapters c ON c.id = s.chapter_id JOIN books b ON b.id = c.book_id WHERE b.project_id = ${sqlText(project.id)} AND s.id NOT IN (${sqlText(dawn)}, ${sqlText(noon)});`,
        );
      await expect.poll(made, { timeout: 40_000 }).toContain(' Early words</p>');
      expect(await w.run<string>('return document.body.innerText;')).not.toContain(
        'Scene not found',
      );
      expect(storedSceneText(win, dawn)).toBe('<p>Gulls.</p>');
      expect(storedSceneText(win, noon)).toBe('<p>Noon came.</p>');
      await w.quit();
    },
    longer,
  );

  test.each([
    ['made from the toolbar, then deleted with Backspace', 'delete'],
    ['pasted, then taken back with Ctrl+Z', 'undo'],
  ])(
    'a frame %s before its create answers: no frame of it is left in the store',
    async (_, how) => {
      const w = await openWindow(oneCpu);
      const project = seedHarbour(win, `Gone ${how}`, '<p>Noon came.</p>');
      const kept = how === 'undo' ? await placeFrame(w, project.id) : null;
      await w.show(`/projects/${project.id}`);
      await placed(w, `[data-testid="scene-card-${project.sceneIds[0]}"] .scene-card__title`);
      await holdCreateAnswers(w);
      if (kept) {
        await selectFrame(w, kept);
        w.xdo('key', 'ctrl+c', 'sleep', '0.3', 'key', 'ctrl+v');
      } else {
        await newFrame(w);
      }
      await shown(w, '[data-testid^="frame-temp-"]');
      // The program has stored it; the page has not heard so yet.
      await expect.poll(() => frameCount(project.id), { timeout: 40_000 }).toBe(kept ? '2' : '1');
      if (kept) {
        w.xdo('key', 'ctrl+z');
      } else {
        const temp = (await nodeId(w, '[data-testid^="frame-temp-"]', 'frame-'))!;
        await selectFrame(w, temp);
        w.xdo('key', 'BackSpace');
      }
      await expect
        .poll(
          () =>
            w.run<number>(
              `return document.querySelectorAll('[data-testid^="frame-temp-"]').length;`,
            ),
          { timeout: 40_000 },
        )
        .toBe(0);
      await answerCreates(w);
      await expect.poll(() => frameCount(project.id), { timeout: 40_000 }).toBe(kept ? '1' : '0');
      expect(frameTitles(project.id)).toBe(kept ? 'Moorings' : '');
      await w.quit();
    },
    longer,
  );
});
