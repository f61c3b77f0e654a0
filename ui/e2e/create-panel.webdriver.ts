// New scenes named in the side panels with the real keyboard, while the card of
// another scene is selected on the board, where a Backspace deletes it. The
// Create panel names one scene after another: Enter (or its Add button) makes
// the scene and empties the field for the next name, whose keys stay in the
// field, also while the page is still making the first scene. The story tree's field
// closes with its Enter, and the keys typed right after it stay in the tree.
// Runs on the whole machine and with the program on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
import { clickXPath, openFocused, placed, seedHarbour, pointerTo as at } from './windowPage';

const win = setupWindow();
const longer = 180_000;

const sceneTitles = (projectId: string) =>
  win
    .sql(
      `SELECT s.title FROM scenes s JOIN chapters c ON c.id = s.chapter_id JOIN books b ON b.id = c.book_id WHERE b.project_id = ${sqlText(projectId)} ORDER BY s.title;`,
    )
    .trim()
    .split('\n');

interface Case {
  name: string;
  /** Opens the panel's field for a new scene of the chapter Harbour. */
  open: (w: OpenWindow, chapterId: string) => Promise<void>;
  /** Ends the name "Tide": its Enter, or a click. */
  add?: (w: OpenWindow) => Promise<void>;
  /** Typed after it. */
  then: { type?: string; keys: string[] };
  stored: string[];
}

async function openCreatePanel(w: OpenWindow) {
  await clickXPath(w, `//button[@aria-label='Create']`);
  await clickXPath(w, `//button[contains(@class,'vc-create-entry')][normalize-space()='Scene']`);
}

const cases: Case[] = [
  {
    name: 'the Create panel, two names in a row',
    open: openCreatePanel,
    // The second name with a slip mended by a Backspace.
    then: { type: 'Reed bedx', keys: ['BackSpace', 'Return'] },
    stored: ['Dawn', 'Noon', 'Reed bed', 'Tide'],
  },
  {
    name: 'the Create panel, the first name added with its button',
    open: openCreatePanel,
    add: async (w) => {
      const add = await placed(w, '.vc-create-add');
      w.xdo(...at(add.centre), 'click', '1');
    },
    then: { type: 'Reed bedx', keys: ['BackSpace', 'Return'] },
    stored: ['Dawn', 'Noon', 'Reed bed', 'Tide'],
  },
  {
    name: "the story tree's field, a Backspace after its Enter",
    open: async (w, chapterId) => {
      await clickXPath(w, `//button[@aria-label='Story Tree']`);
      const row = `[data-node-key="chapter:${chapterId}"]`;
      w.xdo(...at((await placed(w, `${row} .vc-tree-title`)).centre), 'sleep', '0.3');
      await clickXPath(w, `//*[@data-node-key='chapter:${chapterId}']//button[@title='Add scene']`);
    },
    then: { keys: ['BackSpace', 'BackSpace'] },
    stored: ['Dawn', 'Noon', 'Tide'],
  },
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each(cases)(
    '$name: the scenes named are made, and the selected card stays',
    async (c) => {
      const w = await openFocused(win, oneCpu);
      const project = seedHarbour(win, `Estuary ${c.name} ${oneCpu}`, '<p>Noon came.</p>');
      const [, noon] = project.sceneIds;
      await w.show(`/projects/${project.id}`);
      const card = await placed(w, `[data-testid="scene-card-${noon}"] .scene-card__header`);
      w.xdo(...at(card.centre), 'click', '1');
      await expect
        .poll(
          () =>
            w.run<number>('return document.querySelectorAll(".scene-card.is-selected").length;'),
          { timeout: 40_000 },
        )
        .toBe(1);
      await c.open(w, project.books[0].chapters[0].id);
      await expect
        .poll(() => w.run<boolean>('return document.activeElement?.tagName === "INPUT";'), {
          timeout: 40_000,
        })
        .toBe(true);
      w.xdo('type', '--delay', '30', 'Tide');
      if (c.add) await c.add(w);
      else w.xdo('key', 'Return');
      if (c.then.type) w.xdo('type', '--delay', '30', c.then.type);
      w.xdo('key', '--delay', '30', ...c.then.keys);
      await expect.poll(() => sceneTitles(project.id), { timeout: 40_000 }).toEqual(c.stored);
      // Long enough for a delete taken by the board to have reached the store.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      expect(sceneTitles(project.id)).toEqual(c.stored);
      await w.quit();
    },
    longer,
  );
});
