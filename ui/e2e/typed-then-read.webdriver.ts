// What reads a record the moment after typing reads the words just typed, as
// the screen shows them: a snapshot saved in Write's revisions and a book
// exported from the top bar, each well inside the autosave's wait; and Write
// shown at once after a summary was typed on the board. Real X input (xdotool);
// WebDriver only finds elements. On the whole machine and with the program on
// one CPU, where the saves are furthest behind.
import { readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { findXPath, rect } from './webdriver';
import { setupWindow, type OpenWindow } from './windowHarness';
import { clickXPath, placed, seedHarbour, pointerTo as at } from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();

const modeTab = (name: string) => `//*[@role='tab'][normalize-space()='${name}']`;
let exportAt = { x: 0, y: 0 };

/** The middle of the first element the XPath finds, once shown. */
async function placedXPath(w: OpenWindow, xpath: string) {
  await expect
    .poll(async () => (await findXPath(w.session, xpath)).length, { timeout: 40_000 })
    .toBeGreaterThan(0);
  const box = await rect(w.session, (await findXPath(w.session, xpath))[0]);
  return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}

interface ReaderCase {
  name: string;
  /** Done before typing: what puts the reader's button on screen. */
  prepare: (w: OpenWindow) => Promise<void>;
  /** The button clicked at once after the last key. */
  button: string;
  /** What follows that click, and answers the text the reader took. */
  read: (w: OpenWindow, sceneId: string) => Promise<string>;
}

const readers: ReaderCase[] = [
  {
    name: 'a snapshot named at once',
    prepare: (w) =>
      clickXPath(
        w,
        `//button[contains(@class, 'wsp-section-header')][.//span[text()='REVISIONS']]`,
      ),
    button: 'button.rhp-snapshot',
    async read(w, sceneId) {
      w.xdo('sleep', '0.3', 'type', 'Final');
      w.xdo('key', 'Return');
      const kept = `SELECT content FROM scene_revisions WHERE scene_id = ${sqlText(sceneId)} AND label = 'Final';`;
      await expect.poll(() => value(kept), { timeout: 40_000 }).not.toBe('');
      return value(kept);
    },
  },
  {
    name: 'the book exported at once',
    // The dialog is opened and closed once first, so the second opening is quick
    // and its Export button is where it was.
    async prepare(w) {
      const dialog = "//*[@role='dialog' and @aria-labelledby='export-dialog-title']";
      await clickXPath(w, '//button[@aria-label="Export book"]');
      const exportButton = await placedXPath(w, `${dialog}//button[normalize-space(.)='Export']`);
      exportAt = exportButton;
      await clickXPath(w, `${dialog}//button[normalize-space(.)='Cancel']`);
      await expect.poll(async () => (await findXPath(w.session, dialog)).length).toBe(0);
    },
    button: 'button[aria-label="Export book"]',
    async read(w) {
      w.xdo('sleep', '0.5', ...at(exportAt), 'click', '1');
      await expect
        .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
        .toContain('Exported as TXT successfully!');
      const file = path.join(win.saveDir, 'The_Salt_Road.txt');
      const text = readFileSync(file, 'utf8');
      rmSync(file);
      return text;
    },
  },
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each(readers)(
    '$name after typing holds the words typed last',
    async (c) => {
      const w = await win.open();
      if (oneCpu) w.pinToOneCpu();
      const project = seedHarbour(win, 'Keepsake', '<p>Noon came.</p>');
      const [dawn] = project.sceneIds;
      await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
      await expect
        .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
        .toContain('Gulls.');
      await c.prepare(w);
      const button = await placed(w, c.button);
      const paragraph = await placed(w, '.scene-editor .ProseMirror p');
      w.xdo('windowactivate', '--sync', 'WINDOW');
      w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
      w.xdo('type', '--delay', '8', ' The end.');
      w.xdo(...at(button.centre), 'click', '1');
      expect(await c.read(w, dawn)).toContain('Gulls. The end.');
      await w.quit();
    },
    120_000,
  );

  test("a summary typed on the board, then Write at once: Write's side panel shows it", async () => {
    const w = await win.open();
    if (oneCpu) w.pinToOneCpu();
    const project = seedHarbour(win, 'Summaries', '<p>Noon came.</p>');
    const [dawn] = project.sceneIds;
    // Write has shown the scene (and its empty summary) before.
    await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
    await clickXPath(
      w,
      `//button[contains(@class, 'wsp-section-header')][.//span[text()='SUMMARY']]`,
    );
    const panel = () => w.run<string>(`return document.querySelector('.wsp').innerText;`);
    await expect.poll(panel, { timeout: 40_000 }).toContain('No summary yet');
    await clickXPath(w, modeTab('Plan'));
    const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
    w.xdo('windowactivate', '--sync', 'WINDOW');
    w.xdo(...at(summary.centre), 'click', '--repeat', '2', '--delay', '60', '1', 'sleep', '0.5');
    w.xdo('type', '--delay', '8', 'Fog rolls in');
    await clickXPath(w, modeTab('Write'));
    await expect
      .poll(() => value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`), {
        timeout: 40_000,
      })
      .toContain('>Fog rolls in<');
    // Long enough for a read made before the summary was stored to have been shown.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    expect(await panel()).toContain('Fog rolls in');
    await w.quit();
  }, 120_000);
});
