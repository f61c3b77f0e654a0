import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { seedProject, sqlText } from './seed';

const app = setupApp();

function seedStory() {
  return seedProject(app.program, 'Tidewater', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Arrival',
          scenes: [{ title: 'Harbour', content: '<p>Gulls.</p>' }, { title: 'Inn' }],
        },
      ],
    },
  ]);
}

const stored = (id: string) =>
  app.program.sql(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`).trim();
const titleField = (page: Page) => page.getByRole('textbox', { name: 'Scene title' });
const badge = (page: Page) => page.locator('.save-badge').textContent();
const text = (page: Page) => page.locator('.scene-editor .ProseMirror');

async function typeAtEnd(page: Page, words: string) {
  await text(page).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(words);
}

test('typed text is saved after a pause and is there after a reload', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');
  expect(await page.locator('.scene-bar').textContent()).toContain('1 words');

  await typeAtEnd(page, ' The tide -- cold... ');
  expect(await badge(page)).toBe('Unsaved');
  await page.getByRole('button', { name: 'Callout Box' }).dispatchEvent('mousedown');
  await page.keyboard.type('Boxed.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Saved');
  // The stored form as the exporters read it, the style's colour as given.
  expect(stored(harbour)).toBe(
    '<div data-border-color="#2D2A26" data-background-color="transparent" data-border-radius="4" data-callout="true" class="callout-box" style="border: 1px solid #2D2A26; background: transparent; border-radius: 4px; padding: 12px;"><p>Gulls. The tide \u2014 cold\u2026 Boxed.</p></div><p></p>',
  );
  expect(await page.locator('.scene-bar').textContent()).toContain('+5 session');
  await app.screenshot(page, 'write-scene');

  await page.reload();
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');
  await expect
    .poll(() => text(page).textContent())
    .toBe('Gulls. The tide \u2014 cold\u2026 Boxed.');
  expect(await badge(page)).toBe('Saved');
});

test('a failing save shows the error and is retried with the newest text until it succeeds', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');
  app.program.sql(
    "CREATE TRIGGER refuse_scene_update BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
  );

  await typeAtEnd(page, ' First words.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Save error');
  await typeAtEnd(page, ' More words.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Save error');
  expect(stored(harbour)).toBe('<p>Gulls.</p>');

  app.program.sql('DROP TRIGGER refuse_scene_update;');
  await expect.poll(() => badge(page), { timeout: 12000 }).toBe('Saved');
  expect(stored(harbour)).toBe('<p>Gulls. First words. More words.</p>');
});

test('opening another scene sends the waiting change at once', async () => {
  const project = seedStory();
  const [harbour, inn] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');

  await typeAtEnd(page, ' Before leaving.');
  await titleField(page).fill('Harbour at dusk');
  await page.getByRole('button', { name: 'Next scene' }).click();
  await expect.poll(() => titleField(page).inputValue(), { timeout: 5000 }).toBe('Inn');
  await expect.poll(() => stored(harbour), { timeout: 2000 }).toBe('<p>Gulls. Before leaving.</p>');
  expect(app.program.sql(`SELECT title FROM scenes WHERE id = ${sqlText(harbour)};`).trim()).toBe(
    'Harbour at dusk',
  );

  // The last opened scene is remembered for the project (the address names none now).
  await page.goto(app.url(`/projects/${project.id}?mode=write`));
  await expect.poll(() => titleField(page).inputValue()).toBe('Inn');
  expect(
    await page.evaluate((id) => localStorage.getItem(`vesprel:lastScene:${id}`), project.id),
  ).toBe(inn);
  await page.keyboard.press('Control+Shift+BracketLeft');
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour at dusk');
  await expect.poll(() => text(page).textContent()).toBe('Gulls. Before leaving.');
});

function seedFourScenes() {
  return seedProject(app.program, 'Breakwater', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Storm',
          scenes: ['Wind', 'Rain', 'Hail', 'Calm'].map((title) => ({
            title,
            content: `<p>${title}.</p>`,
          })),
        },
      ],
    },
  ]);
}

const caretInText = (page: Page) =>
  page.evaluate(() => document.activeElement?.closest('.scene-editor .ProseMirror') != null);

test('the scene keys leave the caret in the new scene and move one scene on per press', async () => {
  const project = seedFourScenes();
  const [wind, rain, hail, calm] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${wind}`);
  await typeAtEnd(page, ' Gusts.');

  await page.keyboard.press('Control+Shift+BracketRight');
  await expect.poll(() => titleField(page).inputValue()).toBe('Rain');
  await expect.poll(() => text(page).textContent()).toBe('Rain.');
  await expect.poll(() => caretInText(page)).toBe(true);
  await page.keyboard.type(' Drops.');

  // The second press comes while the scene it leads to is still loading.
  await page.keyboard.press('Control+Shift+BracketRight');
  await page.keyboard.press('Control+Shift+BracketRight');
  await expect.poll(() => titleField(page).inputValue()).toBe('Calm');
  await expect.poll(() => caretInText(page)).toBe(true);
  await page.keyboard.type(' Still.');
  await page.keyboard.press('Control+Shift+BracketLeft');
  await expect.poll(() => titleField(page).inputValue()).toBe('Hail');
  await expect.poll(() => caretInText(page)).toBe(true);
  await page.keyboard.type(' Stones.');
  await page.evaluate(() => window.__vesprelBeforeClose!());
  await expect
    .poll(() => [wind, rain, hail, calm].map(stored))
    .toEqual([
      '<p>Wind. Gusts.</p>',
      '<p>Rain. Drops.</p>',
      '<p>Hail. Stones.</p>',
      '<p>Calm. Still.</p>',
    ]);
});

test('the scene and focus keys do nothing while another mode is shown', async () => {
  const project = seedFourScenes();
  const [wind] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${wind}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Wind');
  for (const mode of ['Plan', 'Finalize']) {
    await page.getByRole('tab', { name: mode }).click();
    await expect.poll(() => page.url()).toContain(`mode=${mode.toLowerCase()}`);
    await page.keyboard.press('Control+Shift+BracketRight');
    await page.keyboard.press('Control+Backslash');
  }
  await page.getByRole('tab', { name: 'Write' }).click();
  await expect.poll(() => titleField(page).inputValue()).toBe('Wind');
  expect(await page.getByRole('button', { name: 'Focus', exact: true }).count()).toBe(1);
  expect(await page.getByLabel('Scene panel').getAttribute('aria-hidden')).not.toBe('true');
  expect(
    await page.evaluate((id) => localStorage.getItem(`vesprel:lastScene:${id}`), project.id),
  ).toBe(wind);
});

test('a project without scenes sends the author to Plan', async () => {
  const project = seedProject(app.program, 'Blank', []);
  const page = await app.open(`/projects/${project.id}?mode=write`);
  await page.getByText('No scenes yet').waitFor();
  await page.getByRole('button', { name: 'Go to Plan' }).click();
  await expect.poll(() => page.url()).toContain('mode=plan');
});

test('line and page breaks, focus mode, the close hook and a restored revision', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  await app.program.ipc('create_manual_revision', { sceneId: harbour, label: 'First draft' });
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');

  await typeAtEnd(page, ' Line');
  await page.keyboard.press('Shift+Enter');
  await page.keyboard.type('two');
  await page.keyboard.press('Control+Enter');
  await page.keyboard.type('After');
  // Closing the window sends the waiting change at once, long before its timer.
  await page.evaluate(() => window.__vesprelBeforeClose!());
  expect(stored(harbour)).toBe(
    '<p>Gulls. Line<br>two</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>After</p>',
  );

  await page.keyboard.press('Control+Backslash');
  await page.getByRole('button', { name: 'Exit Focus' }).waitFor();
  expect(await page.getByRole('toolbar', { name: 'Formatting' }).count()).toBe(0);
  await expect.poll(() => page.getByLabel('Scene panel').getAttribute('aria-hidden')).toBe('true');
  await app.screenshot(page, 'write-focus');
  await page.getByRole('button', { name: 'Exit Focus' }).click();
  await page.getByRole('toolbar', { name: 'Formatting' }).waitFor();

  await page.getByRole('button', { name: /REVISIONS/ }).click();
  await page.getByRole('button', { name: /First draft/ }).click();
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Saved');
  expect(stored(harbour)).toBe('<p>Gulls.</p>');
  await page.getByRole('button', { name: /Before restore/ }).waitFor();
});

test('a narrow window keeps the scenes in a drawer', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`, {
    viewport: { width: 600, height: 800 },
  });
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  expect(await page.getByLabel('Scene panel').count()).toBe(0);
  expect(await titleField(page).count()).toBe(0);
  await app.screenshot(page, 'write-narrow');

  await page.getByRole('button', { name: 'Scenes' }).click();
  const drawer = page.getByRole('dialog', { name: 'Scenes' });
  await drawer.waitFor();
  expect(await page.evaluate(() => document.body.style.position)).toBe('fixed');
  await app.screenshot(page, 'write-drawer');
  await drawer.getByRole('button', { expanded: false }).first().click();
  await drawer.getByRole('option', { name: /Inn/ }).click();
  expect(await drawer.count()).toBe(0);
  await expect.poll(() => page.locator('.scene-bar__position').textContent()).toBe('2 / 2');
  expect(await page.evaluate(() => document.body.style.position)).toBe('');
});

/** What lies over the focus switch: the workspace's bar and the toolbar buttons in view. */
function overFocusSwitch(page: Page) {
  return page.evaluate(() => {
    const box = (el: Element) => el.getBoundingClientRect();
    const target = box(document.querySelector('.focus-switch')!);
    const toolbar = document.querySelector('.editor-toolbar');
    const view = toolbar ? box(toolbar) : null;
    const covering = [...document.querySelectorAll('.write-topbar, .editor-bar__button')]
      .filter((el) => {
        const r = box(el);
        // A toolbar button counts only with the part its scrolling bar shows.
        const inBar = el.classList.contains('editor-bar__button');
        const left = inBar && view ? Math.max(r.left, view.left) : r.left;
        const right = inBar && view ? Math.min(r.right, view.right) : r.right;
        return (
          left < target.right &&
          target.left < right &&
          r.top < target.bottom &&
          target.top < r.bottom
        );
      })
      .map((el) => el.getAttribute('title') ?? el.className);
    const hit = document.elementFromPoint(
      target.left + target.width / 2,
      target.top + target.height / 2,
    );
    return { covering, hit: Boolean(hit?.closest('.focus-switch')) };
  });
}

test('the focus switch on a narrow window lies clear of the bar and the toolbar', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`, {
    viewport: { width: 700, height: 800 },
  });
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  expect(await overFocusSwitch(page)).toEqual({ covering: [], hit: true });
  await page.locator('.editor-toolbar').evaluate((bar) => (bar.scrollLeft = bar.scrollWidth));
  expect(await overFocusSwitch(page)).toEqual({ covering: [], hit: true });
  await app.screenshot(page, 'focus-switch-narrow');

  await page.getByRole('button', { name: 'Focus', exact: true }).click();
  await page.getByRole('button', { name: 'Exit Focus' }).waitFor();
  expect(await overFocusSwitch(page)).toEqual({ covering: [], hit: true });
  await page.getByRole('button', { name: 'Exit Focus' }).click();
  await page.getByRole('toolbar', { name: 'Formatting' }).waitFor();
});

test('words that failed to save come back when their scene is reopened', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');
  app.program.sql(
    "CREATE TRIGGER refuse_scene_update BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
  );
  await typeAtEnd(page, ' Unstored.');
  await page.getByRole('button', { name: 'Next scene' }).click();
  await expect.poll(() => titleField(page).inputValue(), { timeout: 5000 }).toBe('Inn');
  await page.getByRole('button', { name: 'Previous scene' }).click();
  await expect.poll(() => titleField(page).inputValue(), { timeout: 5000 }).toBe('Harbour');
  await expect.poll(() => text(page).textContent()).toBe('Gulls. Unstored.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Save error');

  app.program.sql('DROP TRIGGER refuse_scene_update;');
  await expect.poll(() => badge(page), { timeout: 12000 }).toBe('Saved');
  expect(stored(harbour)).toBe('<p>Gulls. Unstored.</p>');
});

test('a title that failed to save comes back when its scene is reopened', async () => {
  const project = seedStory();
  const [harbour] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${harbour}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Harbour');
  app.program.sql(
    "CREATE TRIGGER refuse_scene_update BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
  );
  await titleField(page).fill('Harbour at dusk');
  await page.getByRole('button', { name: 'Next scene' }).click();
  await expect.poll(() => titleField(page).inputValue(), { timeout: 5000 }).toBe('Inn');
  await page.getByRole('button', { name: 'Previous scene' }).click();
  await expect.poll(() => titleField(page).inputValue(), { timeout: 5000 }).toBe('Harbour at dusk');

  app.program.sql('DROP TRIGGER refuse_scene_update;');
  await expect.poll(() => badge(page), { timeout: 12000 }).toBe('Saved');
  // A later save sends the title shown, so the one typed must be the one shown.
  await typeAtEnd(page, ' Later.');
  await expect.poll(() => stored(harbour), { timeout: 8000 }).toBe('<p>Gulls. Later.</p>');
  expect(app.program.sql(`SELECT title FROM scenes WHERE id = ${sqlText(harbour)};`).trim()).toBe(
    'Harbour at dusk',
  );
});
