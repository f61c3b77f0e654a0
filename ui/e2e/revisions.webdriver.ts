// Write's revisions in the real window: a snapshot saved the moment after
// typing holds the words just typed, as the text on screen does. Real X input
// (xdotool); WebDriver only finds elements. On the whole machine and with the
// program on one CPU, where the autosave is furthest behind.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow } from './windowHarness';
import { clickXPath, placed, seedHarbour } from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const at = (p: { x: number; y: number }) => [
  'mousemove',
  '--window',
  'WINDOW',
  String(p.x),
  String(p.y),
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test('a snapshot named at once after typing holds the words typed last', async () => {
    const w = await win.open();
    if (oneCpu) w.pinToOneCpu();
    const project = seedHarbour(win, 'Keepsake', '<p>Noon came.</p>');
    const [dawn] = project.sceneIds;
    await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
    await expect
      .poll(() => w.run<string>('return document.body.innerText;'), { timeout: 40_000 })
      .toContain('Gulls.');
    await clickXPath(
      w,
      `//button[contains(@class, 'wsp-section-header')][.//span[text()='REVISIONS']]`,
    );
    const snapshot = await placed(w, 'button.rhp-snapshot');
    const paragraph = await placed(w, '.scene-editor .ProseMirror p');
    w.xdo('windowactivate', '--sync', 'WINDOW');
    w.xdo(...at(paragraph.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
    // Well inside the autosave's wait: the snapshot comes before the save would.
    w.xdo('type', '--delay', '8', ' The end.');
    w.xdo(...at(snapshot.centre), 'click', '1', 'sleep', '0.3', 'type', 'Final');
    w.xdo('key', 'Return');
    const kept = `SELECT content FROM scene_revisions WHERE scene_id = ${sqlText(dawn)} AND label = 'Final';`;
    await expect.poll(() => value(kept), { timeout: 40_000 }).not.toBe('');
    expect(value(kept)).toBe('<p>Gulls. The end.</p>');
    await w.quit();
  }, 120_000);
});
