// What the window tests ask of the page through WebDriver: where an element is,
// and a command sent as the page's bridge sends it.
import { expect } from 'vitest';
import { findAll, findXPath, rect } from './webdriver';
import { seedProject, sqlText } from './seed';
import type { OpenWindow, WindowFixture } from './windowHarness';

/** xdotool's words for moving the pointer to a point of the view. */
export const pointerTo = (p: { x: number; y: number }) => [
  'mousemove',
  '--window',
  'WINDOW',
  String(p.x),
  String(p.y),
];

/**
 * Opens the window (its database then exists) on an empty route, with the
 * program on one CPU when asked (a slow machine), and gives it the keyboard.
 */
export async function openFocused(win: WindowFixture, oneCpu: boolean): Promise<OpenWindow> {
  const w = await win.open();
  if (oneCpu) w.pinToOneCpu();
  w.xdo('windowactivate', '--sync', 'WINDOW');
  return w;
}

/**
 * Opens the scene in Write, its text shown, and puts the caret in it with a
 * real click and then the key (End: at its end); answers its first paragraph.
 */
export async function writeAt(
  w: OpenWindow,
  projectId: string,
  sceneId: string,
  shownText: string,
  caretKey = 'End',
) {
  await w.show(`/projects/${projectId}?mode=write&scene=${sceneId}`);
  const paragraph = await placed(w, '.scene-editor .ProseMirror p');
  await expect
    .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
    .toContain(shownText);
  w.xdo(...pointerTo(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', caretKey);
  return paragraph;
}

/** The stored text of a scene. */
export const storedSceneText = (win: WindowFixture, id: string) =>
  win.sql(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`).trim();

/** How many scenes the project stores. */
export const storedSceneCount = (win: WindowFixture, projectId: string) =>
  win
    .sql(
      `SELECT count(*) FROM scenes s JOIN chapters c ON c.id = s.chapter_id JOIN books b ON b.id = c.book_id WHERE b.project_id = ${sqlText(projectId)};`,
    )
    .trim();

/** Waits until the page shows an element for the selector, and answers the first. */
export async function shown(w: OpenWindow, css: string) {
  await expect
    .poll(async () => (await findAll(w.session, css)).length, { timeout: 20_000 })
    .toBeGreaterThan(0);
  return (await findAll(w.session, css))[0];
}

/**
 * Waits until the element for the selector is laid out and stays put (the board
 * puts a card in the page before it has measured it, and until then the driver
 * refuses its place; once measured, the board moves every card to fit the view),
 * and answers it with the middle of its box.
 */
export async function placed(w: OpenWindow, css: string) {
  const el = await shown(w, css);
  let box = { x: 0, y: 0, width: 0, height: 0 };
  let seen = '';
  await expect
    .poll(
      async () => {
        box = await rect(w.session, el).catch(() => box);
        const before = seen;
        seen = JSON.stringify(box);
        return box.width > 0 && seen === before;
      },
      { timeout: 20_000, interval: 300 },
    )
    .toBe(true);
  return {
    el,
    centre: { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) },
  };
}

/** Sends a command from the page, as its bridge does, and answers what it answers. */
export function ipcInPage<T>(w: OpenWindow, name: string, body: object): Promise<T> {
  return w.run<T>(
    `const r = await fetch('/ipc/' + args[0], {
       method: 'POST',
       headers: { 'Content-Type': 'application/json', 'X-Vesprel-Body': 'inline' },
       body: JSON.stringify(args[1]),
     });
     if (!r.ok) throw await r.text();
     return r.json();`,
    name,
    body,
  );
}

/** Makes an empty note through the page and places it on the board at (0, 420). */
export async function placeEmptyNote(w: OpenWindow, projectId: string, width: number) {
  const { id } = await ipcInPage<{ id: string }>(w, 'create_note', {
    projectId,
    title: '',
    content: '',
    color: 'sky',
    tags: [],
  });
  await ipcInPage(w, 'save_canvas_positions', {
    projectId,
    positions: [
      { entity_type: 'note', entity_id: id, x: 0, y: 420, width, height: 160, collapsed: false },
    ],
  });
  return id;
}

/** A project of one book and chapter, "Harbour", with the scenes Dawn ("Gulls.") and Noon. */
export function seedHarbour(win: WindowFixture, title: string, noonHtml: string) {
  return seedProject(win, title, [
    {
      title: 'The Salt Road',
      chapters: [
        {
          title: 'Harbour',
          scenes: [
            { title: 'Dawn', content: '<p>Gulls.</p>' },
            { title: 'Noon', content: noonHtml },
          ],
        },
      ],
    },
  ]);
}

/** Clicks the first element the XPath finds, once the page shows one, with the real mouse. */
export async function clickXPath(w: OpenWindow, xpath: string) {
  await expect
    .poll(async () => (await findXPath(w.session, xpath)).length, { timeout: 40_000 })
    .toBeGreaterThan(0);
  const box = await rect(w.session, (await findXPath(w.session, xpath))[0]);
  const centre = [box.x + box.width / 2, box.y + box.height / 2].map((n) => String(Math.round(n)));
  w.xdo(
    'windowactivate',
    '--sync',
    'WINDOW',
    'mousemove',
    '--window',
    'WINDOW',
    ...centre,
    'click',
    '1',
  );
}

/**
 * Switches the book's dedication page on and opens its editor in Finalize with
 * real clicks; answers once the editor has the keyboard.
 */
export async function openDedication(w: OpenWindow, projectId: string, bookId: string) {
  await ipcInPage(w, 'save_book_layout_settings', {
    bookId,
    layoutSettings: { showDedicationPage: true },
  });
  await w.show(`/projects/${projectId}?mode=finalize`);
  await placed(w, '[data-testid="print-page"]');
  await clickXPath(w, `//*[@role='tab'][normalize-space()='Content']`);
  await clickXPath(w, `//button[normalize-space()='Write dedication']`);
  await expect
    .poll(
      () =>
        w.run<boolean>(`return !!document.activeElement?.closest('.matter-editor .ProseMirror');`),
      { timeout: 40_000 },
    )
    .toBe(true);
}
