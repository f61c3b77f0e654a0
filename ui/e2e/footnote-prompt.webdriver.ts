// The footnote dialog of Write's editor in the real window, with real X input
// typed as fast as an author's hands: keys typed the moment Footnote is clicked
// go into the dialog's field, not the scene's text, also when the caret was in
// the title field; the words typed the moment the dialog is answered go on
// after the marker, and those typed the moment it is cancelled (also with a
// click outside it) where the author was typing before. Each case runs on the whole machine and on one CPU.
import { describe, expect, test } from 'vitest';
import { sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
import { openFocused, placed, seedHarbour, writeAt, pointerTo as at } from './windowPage';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const sceneText = (id: string) => value(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`);
const longer = 180_000;
const typingMs = '12';

const marker = (text: string) =>
  `<sup data-footnote-id="fn-[^"]+" data-footnote-text="${text}" class="footnote-marker"></sup>`;
const shownText = (w: OpenWindow) =>
  w.run<string>(`return document.querySelector('.scene-editor .ProseMirror')?.innerHTML ?? '';`);

/** Opens Dawn ("Gulls.") in Write with the caret at the end of its text; answers the Footnote button. */
async function openDawn(oneCpu: boolean, title: string) {
  const w = await openFocused(win, oneCpu);
  const project = seedHarbour(win, title, '<p>Noon came.</p>');
  const [dawn] = project.sceneIds;
  await writeAt(w, project.id, dawn, 'Gulls.');
  const footnote = await placed(w, 'button[aria-label="Footnote"]');
  return { w, dawn, footnote };
}

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test(
    'Footnote clicked, its text typed and Enter, then words at once: each lands where it was typed',
    async () => {
      const { w, dawn, footnote } = await openDawn(oneCpu, 'Quick Notes');
      w.xdo(...at(footnote.centre), 'click', '1', 'type', '--delay', typingMs, 'Tide');
      w.xdo('key', 'Return', 'type', '--delay', typingMs, ' Ebb.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toMatch(new RegExp(`^<p>Gulls\\.${marker('Tide')} Ebb\\.</p>$`));
      await w.quit();
    },
    longer,
  );

  test(
    'Footnote clicked, then Escape and words at once: the words go on at the caret, nothing inserted',
    async () => {
      const { w, dawn, footnote } = await openDawn(oneCpu, 'Second Thoughts');
      w.xdo(...at(footnote.centre), 'click', '1', 'type', '--delay', typingMs, 'No');
      w.xdo('key', 'Escape', 'type', '--delay', typingMs, ' Ebb.');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe('<p>Gulls. Ebb.</p>');
      expect(await shownText(w)).not.toContain('footnote');
      await w.quit();
    },
    longer,
  );

  test(
    'the footnote answered with OK, then words at once: they follow the marker',
    async () => {
      const { w, dawn, footnote } = await openDawn(oneCpu, 'Okayed');
      w.xdo(...at(footnote.centre), 'click', '1', 'sleep', '0.5');
      w.xdo('type', '--delay', typingMs, 'Tide <b>&amp;</b> "moon"');
      const ok = await placed(w, '.vc-modal-button-primary');
      w.xdo(...at(ok.centre), 'click', '1', 'type', '--delay', typingMs, ' Ebb.');
      await expect
        .poll(() => sceneText(dawn), { timeout: 40_000 })
        .toMatch(
          new RegExp(
            `^<p>Gulls\\.${marker('Tide &lt;b&gt;&amp;amp;&lt;/b&gt; &quot;moon&quot;')} Ebb\\.</p>$`,
          ),
        );
      await w.quit();
    },
    longer,
  );

  test(
    'Footnote clicked, its text typed, then a click on the Plan tab outside the dialog and words at once: the words go on at the caret, nothing inserted',
    async () => {
      const { w, dawn, footnote } = await openDawn(oneCpu, 'Clicked Away');
      const plan = await placed(w, '[role="tab"]');
      w.xdo(...at(footnote.centre), 'click', '1', 'type', '--delay', typingMs, 'Tide');
      // The dialog lies over the tab: the click answers it as Cancel does.
      w.xdo(...at(plan.centre), 'click', '1', 'type', '--delay', typingMs, ' Ebb.');
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toBe('<p>Gulls. Ebb.</p>');
      expect(await shownText(w)).not.toContain('footnote');
      await w.quit();
    },
    longer,
  );

  // The caret in the title field: the editor has no focus when Footnote is clicked.
  test.each([
    ['Return', 'Dawn Two', `^<p>Gulls\\.${marker('Tide')} Ebb\\.</p>$`],
    ['Escape', 'Dawn Two Ebb.', '^<p>Gulls\\.</p>$'],
  ])(
    'Footnote clicked from the title field, its text typed, then %s and words at once',
    async (answerKey, storedTitle, storedText) => {
      const { w, dawn, footnote } = await openDawn(oneCpu, `Titled ${answerKey}`);
      const title = await placed(w, 'input[aria-label="Scene title"]');
      w.xdo(...at(title.centre), 'click', '1', 'sleep', '0.3', 'key', 'End');
      w.xdo('type', '--delay', typingMs, ' Two');
      w.xdo(...at(footnote.centre), 'click', '1', 'type', '--delay', typingMs, 'Tide');
      await expect
        .poll(() => w.run<string>(`return document.getElementById('vc-text-prompt')?.value;`), {
          timeout: 40_000,
        })
        .toBe('Tide');
      w.xdo('key', answerKey, 'type', '--delay', typingMs, ' Ebb.');
      const titleOf = () => value(`SELECT title FROM scenes WHERE id = ${sqlText(dawn)};`);
      await expect.poll(titleOf, { timeout: 40_000 }).toBe(storedTitle);
      await expect.poll(() => sceneText(dawn), { timeout: 40_000 }).toMatch(new RegExp(storedText));
      await w.quit();
    },
    longer,
  );
});
