// Write mode against the real program: whatever the author types or pastes reaches
// the database, also when it holds half an emoji, when a restore or a mode switch
// comes right after typing, and when the window is narrow.
import { expect, onTestFinished, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { seedLighthouse, sqlText } from './seed';

const app = setupApp();

const seedStory = () => seedLighthouse(app.program);

const stored = (id: string) =>
  app.program.sql(`SELECT content FROM scenes WHERE id = ${sqlText(id)};`).trim();
const badge = (page: Page) => page.locator('.save-badge').textContent();
const text = (page: Page) => page.locator('.scene-editor .ProseMirror');
const refuseSceneUpdates = () =>
  app.program.sql(
    "CREATE TRIGGER refuse_scene_update BEFORE UPDATE ON scenes BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
  );
const allowSceneUpdates = () => app.program.sql('DROP TRIGGER refuse_scene_update;');

async function typeAtEnd(page: Page, words: string) {
  await text(page).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(words);
}

/** Pastes plain text at the caret, as the clipboard would hand it over. */
async function paste(page: Page, pasted: string) {
  await page.evaluate(
    (units) => {
      const data = new DataTransfer();
      data.setData('text/plain', String.fromCharCode(...units));
      document
        .querySelector('.scene-editor .ProseMirror')!
        .dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
        );
      // The text travels as UTF-16 code units: a lone surrogate would not survive
      // the way into the page as a string.
    },
    [...pasted].map((_, i) => pasted.charCodeAt(i)),
  );
}

/** Opens the story's first scene in Write and pastes at its end; answers once it is saved. */
async function pasteIntoFirstScene(pasted: string) {
  const project = seedStory();
  const [lamp] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${lamp}`);
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  await text(page).click();
  await page.keyboard.press('Control+End');
  await paste(page, pasted);
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Saved');
  return { page, lamp };
}

test('pasted half of an emoji is stored as a replacement mark, and later typing is stored too', async () => {
  const { page, lamp } = await pasteIntoFirstScene(' Half \uD83D here.');
  expect(stored(lamp)).toBe('<p>Gulls. Half \uFFFD here.</p>');

  await typeAtEnd(page, ' After.');
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Saved');
  expect(stored(lamp)).toBe('<p>Gulls. Half \uFFFD here. After.</p>');
});

// A zero width no-break space joins two words in the stored count; the strip shows
// that count, not one of its own.
test('the chapter strip shows the stored count of a pasted text that holds a zero width no-break space', async () => {
  const { page, lamp } = await pasteIntoFirstScene(' one\uFEFFtwo three\uFEFFfour');
  const count = app.program
    .sql(`SELECT word_count FROM scenes WHERE id = ${sqlText(lamp)};`)
    .trim();
  expect(count).toBe('3');
  await expect.poll(() => page.locator('.wsp-strip-line').textContent()).toContain(' 3w ');
});

test('a table pasted from a web page keeps every cell apart, a paragraph per row', async () => {
  const project = seedStory();
  const [, stairs] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${stairs}`);
  await text(page).click();
  const rows = [
    ['Tide', 'Hour', 'Height'],
    ['Low', '2:15', '0.4 m'],
    ['High', '8:30', '4.1 m'],
  ];
  await page.evaluate((table) => {
    const data = new DataTransfer();
    data.setData(
      'text/html',
      `<meta charset="utf-8"><table><tbody>${table
        .map((row) => `<tr>${row.map((cell) => `<td>${cell}</td>`).join('')}</tr>`)
        .join('')}</tbody></table>`,
    );
    data.setData('text/plain', table.map((row) => row.join('\t')).join('\n'));
    document
      .querySelector('.scene-editor .ProseMirror')!
      .dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
      );
  }, rows);
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Saved');
  expect(stored(stairs)).toBe(rows.map((row) => `<p>${row.join('\u2003')}</p>`).join(''));
  expect(
    app.program.sql(`SELECT word_count FROM scenes WHERE id = ${sqlText(stairs)};`).trim(),
  ).toBe('11');
  expect(await page.locator('.scene-bar').textContent()).toContain('11 words');
});

/** The first scene open in Write with its revision "Bare" listed, the text as seeded. */
async function openWithRevision() {
  const project = seedStory();
  const [lamp] = project.sceneIds;
  await app.program.ipc('create_manual_revision', { sceneId: lamp, label: 'Bare' });
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${lamp}`);
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  await page.getByRole('button', { name: /^Revisions/i }).click();
  await page.getByRole('button', { name: /^Bare/ }).waitFor();
  return { lamp, page };
}

test('a restore waits until the words typed before it are stored', async () => {
  const { lamp, page } = await openWithRevision();

  refuseSceneUpdates();
  await typeAtEnd(page, ' Only here.');
  await page.getByRole('button', { name: /^Bare/ }).click();
  await page.getByRole('alert').filter({ hasText: 'Not restored' }).waitFor();
  expect(await text(page).textContent()).toBe('Gulls. Only here.');
  expect(await badge(page)).toBe('Save error');
  const kinds = await app.program.ipc<{ revision_type: string }[]>('list_revisions', {
    sceneId: lamp,
  });
  expect(kinds.map((r) => r.revision_type)).toEqual(['manual']);

  // Once the database takes writes again, the retry stores the words and a restore
  // keeps them in its restore point.
  allowSceneUpdates();
  await expect.poll(() => badge(page), { timeout: 12000 }).toBe('Saved');
  await page.getByRole('button', { name: /^Bare/ }).click();
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');
  await page.getByRole('button', { name: /^Before restore/ }).click();
  await expect.poll(() => text(page).textContent()).toBe('Gulls. Only here.');
});

test('after a failed save, a mode switch and a restore send the text again and wait for it', async () => {
  const { lamp, page } = await openWithRevision();
  let sent = 0;
  page.on('request', (request) => {
    if (request.url().endsWith('/ipc/update_scene')) sent++;
  });

  refuseSceneUpdates();
  // A failure here must not leave the next scenario's saves refused.
  onTestFinished(() => void app.program.sql('DROP TRIGGER IF EXISTS refuse_scene_update;'));
  await typeAtEnd(page, ' Still waiting.');
  // The debounced save has failed; its retry is 5 s away.
  await expect.poll(() => badge(page), { timeout: 8000 }).toBe('Save error');
  expect(sent).toBe(1);

  await page.getByRole('tab', { name: 'Finalize' }).click();
  await expect.poll(() => sent).toBe(2);
  await expect.poll(() => badge(page)).toBe('Save error');
  expect(await page.locator('[role=tab][aria-selected=true]').first().textContent()).toBe('Write');

  await page.getByRole('button', { name: /^Bare/ }).click();
  await page.getByRole('alert').filter({ hasText: 'Not restored' }).waitFor();
  expect(sent).toBe(3);
  expect(await text(page).textContent()).toBe('Gulls. Still waiting.');
  expect(stored(lamp)).toBe('<p>Gulls.</p>');

  // Once the text can be stored, the switch goes through with it.
  allowSceneUpdates();
  await page.getByRole('tab', { name: 'Finalize' }).click();
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  expect(stored(lamp)).toBe('<p>Gulls. Still waiting.</p>');
});

/** The text of every page of the print preview, spread by spread. */
async function bookText(page: Page): Promise<string> {
  const next = page.getByTitle('Next spread (→)');
  let text = '';
  for (let spread = 0; spread < 20; spread++) {
    text += (await page.getByTestId('print-page').allTextContents()).join(' ');
    if (await next.isDisabled()) break;
    const shown = await page.getByLabel('Page number').inputValue();
    await next.click();
    await expect.poll(() => page.getByLabel('Page number').inputValue()).not.toBe(shown);
  }
  return text;
}

test('switching modes stores the waiting text before the next mode reads the book', async () => {
  const project = seedStory();
  const [lamp] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${lamp}`);
  await expect.poll(() => text(page).textContent()).toBe('Gulls.');

  await typeAtEnd(page, ' Beam turning.');
  await page.getByRole('tab', { name: 'Finalize' }).click();
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  expect(await bookText(page)).toContain('Gulls. Beam turning.');
  expect(stored(lamp)).toBe('<p>Gulls. Beam turning.</p>');

  await page.getByRole('tab', { name: 'Write' }).click();
  await typeAtEnd(page, ' Night.');
  await page.getByRole('tab', { name: 'Plan' }).click();
  await page.locator('.react-flow').waitFor();
  expect(stored(lamp)).toBe('<p>Gulls. Beam turning. Night.</p>');
});

test('automatic revisions are made on a narrow window too, one per tick', async () => {
  const project = seedStory();
  const [lamp] = project.sceneIds;
  const tenMinutes = 10 * 60 * 1000;
  const openWith = async (width: number) => {
    const page = await app.blank({ viewport: { width, height: 800 } });
    await page.clock.install();
    await page.goto(app.url(`/projects/${project.id}?mode=write&scene=${lamp}`));
    await expect.poll(() => text(page).textContent()).toBe('Gulls.');
    const calls: string[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/ipc/create_auto_revision')) calls.push(request.url());
    });
    return { page, calls };
  };
  const autoRevisions = async () =>
    (await app.program.ipc<{ revision_type: string }[]>('list_revisions', { sceneId: lamp }))
      .length;

  const narrow = await openWith(600);
  await narrow.page.clock.runFor(tenMinutes);
  await expect.poll(() => narrow.calls.length).toBe(1);
  await expect.poll(autoRevisions).toBe(1);
  // The drawer's copy of the side panel starts no timer of its own.
  await narrow.page.getByRole('button', { name: 'Scenes' }).click();
  await narrow.page.getByRole('dialog', { name: 'Scenes' }).waitFor();
  await narrow.page.clock.runFor(tenMinutes);
  await expect.poll(() => narrow.calls.length).toBe(2);
  await narrow.page.context().close();

  const wide = await openWith(1280);
  await wide.page.clock.runFor(tenMinutes);
  await expect.poll(() => wide.calls.length).toBe(1);
  await wide.page.clock.runFor(tenMinutes);
  await expect.poll(() => wide.calls.length).toBe(2);
  // Unchanged text makes no second revision.
  expect(await autoRevisions()).toBe(1);
});
