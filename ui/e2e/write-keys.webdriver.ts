// Write's scene keys in the desktop window, pressed and typed as real X input:
// after the next-scene key the words typed go into the new scene's text, and a
// second press while that scene loads moves one scene further.
import { expect, test } from 'vitest';
import { seedProject, sqlText } from './seed';
import { click, findAll } from './webdriver';
import { setupWindow, type OpenWindow } from './windowHarness';

const win = setupWindow();

const titleOf = (w: OpenWindow) =>
  w.run<string>(`return document.querySelector('input[aria-label="Scene title"]')?.value ?? '';`);
const caretInText = (w: OpenWindow) =>
  w.run<boolean>(`return document.activeElement?.closest('.scene-editor .ProseMirror') != null;`);

test('typing right after the scene keys lands in the scene each press opened', async () => {
  const w = await win.open();
  const project = seedProject(win, 'Weathervane', [
    {
      title: 'Book',
      chapters: [
        {
          title: 'Squall',
          scenes: ['Wind', 'Rain', 'Hail', 'Calm'].map((title) => ({
            title,
            content: `<p>${title}.</p>`,
          })),
        },
      ],
    },
  ]);
  const [wind, rain, hail, calm] = project.sceneIds;
  await w.show(`/projects/${project.id}?mode=write&scene=${wind}`);
  await expect.poll(() => titleOf(w), { timeout: 20_000 }).toBe('Wind');
  await expect
    .poll(async () => (await findAll(w.session, '.scene-editor .ProseMirror')).length)
    .toBe(1);
  await click(w.session, (await findAll(w.session, '.scene-editor .ProseMirror'))[0]);
  w.xdo('windowactivate', '--sync', 'WINDOW');

  w.xdo('key', 'ctrl+shift+bracketright');
  await expect.poll(() => titleOf(w), { timeout: 10_000 }).toBe('Rain');
  await expect.poll(() => caretInText(w), { timeout: 10_000 }).toBe(true);
  w.xdo('type', '--delay', '20', ' Drops.');
  // Two presses at once: the second comes while the scene of the first loads.
  w.xdo('key', 'ctrl+shift+bracketright', 'ctrl+shift+bracketright');
  await expect.poll(() => titleOf(w), { timeout: 10_000 }).toBe('Calm');
  await expect.poll(() => caretInText(w), { timeout: 10_000 }).toBe(true);
  w.xdo('type', '--delay', '20', ' Still.');
  await expect
    .poll(
      () =>
        w.run<string>(`return document.querySelector('.scene-editor .ProseMirror').textContent;`),
      { timeout: 20_000 },
    )
    .toBe('Calm. Still.');
  await w.closeLikeAUser();
  const stored = (id: string) =>
    win.sql(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`).trim();
  expect([wind, rain, hail, calm].map(stored)).toEqual([
    '<p>Wind.</p>',
    '<p>Rain. Drops.</p>',
    '<p>Hail.</p>',
    '<p>Calm. Still.</p>',
  ]);
});
