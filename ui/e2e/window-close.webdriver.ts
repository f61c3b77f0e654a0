// Every way out of the real window keeps what the author saw on screen: a close
// with the footnote dialog open, a stop signal (also while the page is busy for
// seconds; one that never answers still lets the program end), a close the
// moment a board box or a field of Write's side panel was typed in or a dialog's
// Save was clicked; and a second start on the same data folder brings the running
// window to the front instead of opening a second one on the same database, or,
// while that window closes, waits for it to end.
// The author's input is real X input (xInput.ts); WebDriver only finds elements.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { seedProject, sqlText } from './seed';
import { programPath, setupWindow, type OpenWindow } from './windowHarness';
import { clickXPath, ipcInPage, openDedication, placed } from './windowPage';
import { windowsTitled, xWindow, type XWindow } from './xInput';

const win = setupWindow();

const value = (sql: string) => win.sql(sql).trim();
const sceneText = (id: string) => value(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`);
const pageText = (w: OpenWindow) => w.run<string>('return document.body.innerText;');
/** The text of the field or editor inside the element that has the focus, or null. */
const editedText = (w: OpenWindow, css: string) =>
  w.run<string | null>(
    `const el = document.activeElement;
     if (!el?.closest(args[0])) return null;
     if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') return el.value;
     return el.isContentEditable ? el.innerText : null;`,
    css,
  );
// A loaded machine takes its time over real keys.
const typing = { timeout: 20_000 };
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function seedScene(title: string) {
  const project = seedProject(win, title, [
    {
      title: 'The Salt Road',
      chapters: [{ title: 'Harbour', scenes: [{ title: 'Dawn', content: '<p>Gulls.</p>' }] }],
    },
  ]);
  return { projectId: project.id, sceneId: project.sceneIds[0] };
}

/** Opens the scene in Write with the caret at the end of its text. */
async function writeIn(title: string): Promise<{ w: OpenWindow; x: XWindow; sceneId: string }> {
  const w = await win.open();
  const { projectId, sceneId } = seedScene(title);
  await w.show(`/projects/${projectId}?mode=write&scene=${sceneId}`);
  const editor = await placed(w, '.scene-editor .ProseMirror');
  await expect.poll(() => pageText(w), typing).toContain('Gulls.');
  const x = xWindow(w.pid);
  x.click(editor.centre);
  x.key('ctrl+End');
  return { w, x, sceneId };
}

test('the footnote dialog leaves the autosave running, and a close with it open keeps the words', async () => {
  const { w, x, sceneId } = await writeIn('Footnotes');
  const footnote = await placed(w, 'button[aria-label="Footnote"]');
  x.type(' Salt on the wind.');
  await expect.poll(() => pageText(w), typing).toContain('Salt on the wind.');
  x.click(footnote.centre);
  // The dialog is open: the autosave still stores the sentence typed before it.
  await expect.poll(() => sceneText(sceneId), { timeout: 10_000 }).toContain('Salt on the wind.');
  x.type('Tide');
  x.key('Return');
  x.type(' Ebb.');
  await expect.poll(() => pageText(w), typing).toContain('Ebb.');
  // Asked again, and the window closed while the dialog is open.
  x.click(footnote.centre);
  await w.closeLikeAUser();
  expect(sceneText(sceneId)).toMatch(
    /Salt on the wind\.<sup data-footnote-id="fn-[^"]+" data-footnote-text="Tide" class="footnote-marker"><\/sup> Ebb\.<\/p>$/,
  );
});

// SIGINT and SIGHUP take the same way (scripts/test.d/20-window.sh sends them).
test.each(['SIGTERM', 'SIGQUIT'] as const)(
  '%s closes the window as its close button does: words typed a second before are stored',
  async (signal) => {
    const { w, x, sceneId } = await writeIn(`Stopped by ${signal}`);
    x.type(' Ended by the session.');
    await expect.poll(() => pageText(w), typing).toContain('Ended by the session.');
    await pause(1000);
    await w.stopWith(signal);
    expect(sceneText(sceneId)).toBe('<p>Gulls. Ended by the session.</p>');
  },
);

/** Keeps the page's one thread busy for `ms` (forever when Infinity), from just after the call. */
const busyFor = (w: OpenWindow, ms: number) =>
  w.run(
    `setTimeout(() => { const end = Date.now() + args[0]; while (Date.now() < end) {} }, 100);
     return true;`,
    ms === Infinity ? 1e12 : ms,
  );

test('a stop signal while the page is busy for seconds still stores the words typed before', async () => {
  const { w, x, sceneId } = await writeIn('Busy');
  x.type(' Before the long render.');
  await expect.poll(() => pageText(w), typing).toContain('Before the long render.');
  await busyFor(w, 6000);
  await pause(300);
  await w.stopWith('SIGTERM');
  expect(sceneText(sceneId)).toBe('<p>Gulls. Before the long render.</p>');
});

test('a stop signal still ends the program when the page never answers', async () => {
  const { w, x, sceneId } = await writeIn('Hung');
  x.type(' Stored before the hang.');
  await expect
    .poll(() => sceneText(sceneId), { timeout: 20_000 })
    .toContain('Stored before the hang.');
  await busyFor(w, Infinity);
  await pause(300);
  process.kill(w.pid, 'SIGTERM');
  // The close hook's wait, the view's close and the commands' drain, with room to spare.
  await expect
    .poll(() => existsSync(`/proc/${w.pid}`), { timeout: 45_000, interval: 200 })
    .toBe(false);
  await w.quit();
  expect(sceneText(sceneId)).toBe('<p>Gulls. Stored before the hang.</p>');
}, 90_000);

test('a second start on the same data folder brings the window to the front and ends; an HTTP start there is refused', async () => {
  const w = await win.open();
  const x = xWindow(w.pid);
  x.minimize();
  await expect.poll(() => x.viewable(), typing).toBe(false);
  const env = { ...process.env, XDG_DATA_HOME: win.dataHome, VESPREL_HTTP_SECRET: 'second' };
  const second = spawn(programPath, [], { env, stdio: 'ignore' });
  const status = await Promise.race([
    new Promise<number | null>((resolve) => second.once('exit', (code) => resolve(code))),
    pause(15_000).then(() => 'still running'),
  ]);
  if (status === 'still running') second.kill('SIGKILL');
  expect(status).toBe(0);
  await expect.poll(() => x.viewable(), typing).toBe(true);
  expect(windowsTitled()).toEqual([x.id]);

  const http = spawnSync(programPath, ['--http', '0'], { env, encoding: 'utf8', timeout: 15_000 });
  expect(http.status).toBe(1);
  expect(http.stderr).toContain(`Vesprel Corvane is already running on ${win.dataDir}`);
  await w.quit();
});

test('a second start while the window is still closing opens its own window once that one has gone', async () => {
  const { w, x, sceneId } = await writeIn('Reopened');
  x.type(' Kept through the reopening.');
  await expect.poll(() => pageText(w), typing).toContain('Kept through the reopening.');
  // The close takes its time: the page is busy for seconds when it comes.
  await busyFor(w, 6000);
  await pause(300);
  process.kill(w.pid, 'SIGTERM');
  await pause(500);
  const env = { ...process.env, XDG_DATA_HOME: win.dataHome };
  const second = spawn(programPath, [], { env, stdio: 'ignore' });
  const ended = new Promise<number | null>((resolve) => second.once('exit', resolve));
  await expect
    .poll(() => existsSync(`/proc/${w.pid}`), { timeout: 45_000, interval: 200 })
    .toBe(false);
  await w.quit();
  expect(sceneText(sceneId)).toBe('<p>Gulls. Kept through the reopening.</p>');
  await expect.poll(() => windowsTitled().length, { timeout: 30_000, interval: 200 }).toBe(1);
  expect(second.exitCode).toBeNull();
  second.kill('SIGTERM');
  expect(await ended).toBe(0);
}, 120_000);

// A board with its scene card, a note and a frame, each where a click finds it.
async function board(title: string) {
  const w = await win.open();
  const { projectId, sceneId } = seedScene(title);
  const note = await ipcInPage<{ id: string }>(w, 'create_note', {
    projectId,
    title: '',
    content: '',
    color: 'sky',
    tags: [],
  });
  const frame = await ipcInPage<{ id: string }>(w, 'create_frame', {
    projectId,
    title: 'Untitled',
    color: 'teal',
  });
  const at = (type: string, id: string, x: number, y: number, width: number, height: number) => ({
    entity_type: type,
    entity_id: id,
    x,
    y,
    width,
    height,
    collapsed: false,
  });
  await ipcInPage(w, 'save_canvas_positions', {
    projectId,
    positions: [
      at('scene', sceneId, 0, 0, 280, 200),
      at('note', note.id, 0, 420, 200, 160),
      at('frame', frame.id, 420, 380, 320, 220),
    ],
  });
  await w.show(`/projects/${projectId}`);
  return { w, sceneId, noteId: note.id, frameId: frame.id };
}

interface BoardCase {
  name: string;
  /** Where editing begins, and with how many clicks. */
  target: (ids: { sceneId: string; noteId: string; frameId: string }) => string;
  clicks: number;
  typed: string;
  /** Between the last key and the close. */
  waitMs: number;
  stored: (ids: { sceneId: string; noteId: string; frameId: string }) => string;
  expected: RegExp;
}

const boardCases: BoardCase[] = [
  {
    name: 'a note typed 0.2 s before the close',
    target: (ids) => `[data-testid="note-${ids.noteId}"] .note-node__body`,
    clicks: 1,
    typed: 'Harbour fog',
    waitMs: 200,
    stored: (ids) => `SELECT content FROM notes WHERE id = ${sqlText(ids.noteId)};`,
    expected: />Harbour fog</,
  },
  {
    name: 'a note closed 1.5 s after its last key',
    target: (ids) => `[data-testid="note-${ids.noteId}"] .note-node__body`,
    clicks: 1,
    typed: 'Low tide',
    waitMs: 1500,
    stored: (ids) => `SELECT content FROM notes WHERE id = ${sqlText(ids.noteId)};`,
    expected: />Low tide</,
  },
  {
    name: 'a card summary typed 0.2 s before the close',
    target: (ids) => `[data-testid="scene-card-${ids.sceneId}"] .scene-card__summary`,
    clicks: 2,
    typed: 'Fog rolls in',
    waitMs: 200,
    stored: (ids) => `SELECT ai_summary FROM scenes WHERE id = ${sqlText(ids.sceneId)};`,
    expected: />Fog rolls in</,
  },
  {
    name: "a card's title field typed 0.2 s before the close",
    target: (ids) => `[data-testid="scene-card-${ids.sceneId}"] .scene-card__title`,
    clicks: 2,
    typed: 'Harbour at dusk',
    waitMs: 200,
    stored: (ids) => `SELECT title FROM scenes WHERE id = ${sqlText(ids.sceneId)};`,
    expected: /^Harbour at dusk$/,
  },
  {
    name: 'a frame title typed 0.2 s before the close',
    target: (ids) => `[data-testid="frame-${ids.frameId}"] .frame-node__title`,
    clicks: 2,
    typed: 'Act One',
    waitMs: 200,
    stored: (ids) => `SELECT title FROM frames WHERE id = ${sqlText(ids.frameId)};`,
    expected: /^Act One$/,
  },
];

test.each(boardCases)('the board keeps $name', async (c) => {
  const { w, ...ids } = await board(c.name);
  const target = await placed(w, c.target(ids));
  const x = xWindow(w.pid);
  x.click(target.centre, c.clicks);
  // The box has the keys before the first is typed, and the close comes once
  // it shows them: keys that race the start of editing, or the close, are
  // another matter than what the close sends.
  const node = c.target(ids).split(' ')[0];
  await expect.poll(() => editedText(w, node), typing).not.toBeNull();
  x.type(c.typed);
  await expect.poll(() => editedText(w, node), typing).toContain(c.typed);
  await pause(c.waitMs);
  await w.closeLikeAUser();
  expect(value(c.stored(ids))).toMatch(c.expected);
});

interface PanelCase {
  name: string;
  /** The side panel's section that holds the field. */
  section: string;
  field: string;
  typed: string;
  /** What was kept, read after the program has ended. */
  kept: (sceneId: string) => Promise<string | null>;
}

// The notes live in the web view's storage: a second start reads them back.
const keptNotes = async (sceneId: string) => {
  const w = await win.open();
  const notes = await w.run<string | null>(
    `return localStorage.getItem('vesprel:sceneNotes:' + args[0]);`,
    sceneId,
  );
  await w.quit();
  return notes;
};
const keptColumn = (column: string) => async (sceneId: string) =>
  value(`SELECT ${column} FROM scenes WHERE id = ${sqlText(sceneId)};`);

const panelCases: PanelCase[] = [
  {
    name: 'Mood',
    section: 'PROPERTIES',
    field: 'input[placeholder="e.g. tense, joyful"]',
    typed: 'brooding',
    kept: keptColumn('mood'),
  },
  {
    name: 'Time',
    section: 'PROPERTIES',
    field: 'input[placeholder="e.g. dawn, night"]',
    typed: 'first light',
    kept: keptColumn('time_of_day'),
  },
  {
    name: 'Notes',
    section: 'NOTES',
    field: 'textarea.wsp-notes',
    typed: 'Check the tide tables',
    kept: keptNotes,
  },
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each(panelCases)(
    "Write's side panel keeps $name typed just before the close",
    async (c) => {
      const w = await win.open();
      if (oneCpu) w.pinToOneCpu();
      const { projectId, sceneId } = seedScene(`Panel ${c.name}`);
      await w.show(`/projects/${projectId}?mode=write&scene=${sceneId}`);
      await placed(w, '.scene-editor .ProseMirror');
      await clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='${c.section}']]`,
      );
      const x = xWindow(w.pid);
      const field = await placed(w, c.field);
      x.click(field.centre);
      x.type(c.typed);
      await expect.poll(() => editedText(w, c.field), typing).toBe(c.typed);
      await w.closeLikeAUser();
      expect(await c.kept(sceneId)).toBe(c.typed);
    },
    120_000,
  );

  test("a matter dialog's Save clicked just before the close keeps the text saved", async () => {
    const w = await win.open();
    if (oneCpu) w.pinToOneCpu();
    const { projectId } = seedScene('Dedicated');
    const bookId = value(`SELECT id FROM books WHERE project_id = ${sqlText(projectId)};`);
    await openDedication(w, projectId, bookId);
    const x = xWindow(w.pid);
    const save = await placed(w, '.matter-editor__save');
    // Save at once after the last key, and the close at once after Save: the
    // page is still behind on the keys when both come.
    x.type('For the harbour');
    x.click(save.centre);
    await w.closeLikeAUser();
    const stored = JSON.parse(
      value(`SELECT layout_settings FROM book_layout_settings WHERE book_id = ${sqlText(bookId)};`),
    );
    expect(stored.dedicationText).toBe('<p>For the harbour</p>');
  }, 120_000);
});
