// The window's close right after the author typed in a field other than a
// scene's text, or answered a field with Enter or its button: what the field
// saves on its own is stored before the program ends. Real X input
// (xInput.ts); WebDriver only finds elements.
import { describe, expect, test } from 'vitest';
import { seedProject, sqlText } from './seed';
import { setupWindow, type OpenWindow } from './windowHarness';
import { clickXPath, placed, writeAt } from './windowPage';
import { xWindow } from './xInput';

const win = setupWindow();
const value = (sql: string) => win.sql(sql).trim();
const typing = { timeout: 40_000 };

function seedScene(title: string) {
  const project = seedProject(win, title, [
    {
      title: 'The Salt Road',
      chapters: [{ title: 'Harbour', scenes: [{ title: 'Dawn', content: '<p>Gulls.</p>' }] }],
    },
  ]);
  const bookId = value(`SELECT id FROM books WHERE project_id = ${sqlText(project.id)};`);
  return { projectId: project.id, sceneId: project.sceneIds[0], bookId };
}
type Seeded = ReturnType<typeof seedScene>;

const focusedValue = (w: OpenWindow) =>
  w.run<string | null>(
    `const el = document.activeElement;
     return el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') ? el.value : null;`,
  );

interface FieldCase {
  name: string;
  /** Opens the view and answers the field to click in (null: it has the focus already). */
  open: (w: OpenWindow, s: Seeded) => Promise<string | null>;
  typed: string;
  /** Keys pressed after the words, the moment before the close. */
  then?: string[];
  stored: (s: Seeded) => string;
  expected: string | RegExp;
}

const layoutOf = (s: Seeded) =>
  JSON.parse(
    value(
      `SELECT layout_settings FROM book_layout_settings WHERE book_id = ${sqlText(s.bookId)};`,
    ) || '{}',
  );

const cases: FieldCase[] = [
  {
    name: "Finalize's author name",
    open: async (w, s) => {
      await w.show(`/projects/${s.projectId}?mode=finalize`);
      await placed(w, '[data-testid="print-page"]');
      await clickXPath(w, `//*[@role='tab'][normalize-space()='Content']`);
      return 'input[placeholder="Your name as it appears on the title page"]';
    },
    typed: 'Ann Tide',
    stored: (s) => String(layoutOf(s).authorName ?? ''),
    expected: 'Ann Tide',
  },
  {
    name: "Write's scene title",
    open: async (w, s) => {
      await w.show(`/projects/${s.projectId}?mode=write&scene=${s.sceneId}`);
      await placed(w, '.scene-editor .ProseMirror');
      return 'input.scene-bar__title';
    },
    typed: ' at sea',
    stored: (s) => value(`SELECT title FROM scenes WHERE id = ${sqlText(s.sceneId)};`),
    expected: 'Dawn at sea',
  },
  {
    name: 'a footnote answered with Enter',
    open: async (w, s) => {
      await writeAt(w, s.projectId, s.sceneId, 'Gulls.');
      const footnote = await placed(w, 'button[aria-label="Footnote"]');
      xWindow(w.pid).click(footnote.centre);
      return null;
    },
    typed: 'Tide',
    then: ['Return'],
    stored: (s) => value(`SELECT content FROM scenes WHERE id = ${sqlText(s.sceneId)};`),
    expected:
      /^<p>Gulls\.<sup data-footnote-id="fn-[^"]+" data-footnote-text="Tide" class="footnote-marker"><\/sup><\/p>$/,
  },
  {
    name: 'a new character named and created with Enter',
    open: async (w, s) => {
      await w.show(`/projects/${s.projectId}`);
      await placed(w, `[data-testid="scene-card-${s.sceneId}"]`);
      await clickXPath(w, `//button[@aria-label='Create']`);
      await clickXPath(
        w,
        `//button[contains(@class,'vc-create-entry')][normalize-space()='Character']`,
      );
      return '#character-name';
    },
    typed: 'Mara',
    then: ['Return'],
    stored: (s) => value(`SELECT name FROM characters WHERE project_id = ${sqlText(s.projectId)};`),
    expected: 'Mara',
  },
  {
    name: 'a daily goal answered with Enter',
    open: async (w, s) => {
      win.sql('DELETE FROM writing_goals;');
      // The home page read anew, after the goal of an earlier case was removed.
      await w.show(`/projects/${s.projectId}`);
      await w.show('/');
      await clickXPath(w, `//button[contains(., 'Set daily goal')]`);
      return '#vc-daily-goal-input';
    },
    typed: '750',
    then: ['Return'],
    stored: () => value(`SELECT word_count FROM writing_goals WHERE type = 'daily';`),
    expected: '750',
  },
];

describe.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])('%s', (_, oneCpu) => {
  test.each(cases)(
    '$name is stored by a close right after the last key',
    async (c) => {
      const w = await win.open();
      if (oneCpu) w.pinToOneCpu();
      const seeded = seedScene(`${c.name} ${oneCpu}`);
      const css = await c.open(w, seeded);
      const x = xWindow(w.pid);
      if (css) {
        const field = await placed(w, css);
        x.click(field.centre);
        x.key('End');
      }
      await expect.poll(() => focusedValue(w), typing).not.toBeNull();
      x.type(c.typed);
      if (c.then) x.key(...c.then);
      await w.closeLikeAUser();
      expect(c.stored(seeded)).toMatch(c.expected);
    },
    120_000,
  );
});
