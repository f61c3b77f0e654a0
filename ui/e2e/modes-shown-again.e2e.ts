// A mode shown again shows what is stored, not what it held when the author went
// elsewhere: the preview's pages, the scene list and the board's cards follow the
// text typed and the titles changed in the other modes, without a reload.
import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupApp } from './harness';
import { seedProject, sqlText } from './seed';

const app = setupApp();

const tab = (page: Page, name: string) => page.getByRole('tab', { name });
const titleField = (page: Page) => page.getByRole('textbox', { name: 'Scene title' });
const text = (page: Page) => page.locator('.scene-editor .ProseMirror');
const card = (page: Page, sceneId: string) => page.getByTestId(`scene-card-${sceneId}`);
const storedWords = (id: string) =>
  Number(app.program.sql(`SELECT word_count FROM scenes WHERE id = ${sqlText(id)};`).trim());

/** Pastes plain text at the end of the open scene, as the clipboard would hand it over. */
async function pasteAtEnd(page: Page, pasted: string) {
  await text(page).click();
  await page.keyboard.press('Control+End');
  await page.evaluate((plain) => {
    const data = new DataTransfer();
    data.setData('text/plain', plain);
    document
      .querySelector('.scene-editor .ProseMirror')!
      .dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
      );
  }, pasted);
}

/** The page count of the print preview once its layout has ended. */
async function pageCount(page: Page): Promise<number> {
  await page.getByTestId('print-page').first().waitFor({ timeout: 20_000 });
  await expect
    .poll(() => page.locator('.spread-viewer__calculating').count(), { timeout: 20_000 })
    .toBe(0);
  const label = await page.locator('.spread-viewer__field').textContent();
  return Number(/of (\d+)/.exec(label ?? '')?.[1]);
}

/** The scene list of the side panel: each scene's title and word figure. */
async function sceneList(page: Page): Promise<string[]> {
  await page.locator('.wsp-selector-trigger').click();
  const options = page.getByRole('listbox', { name: 'Scenes' }).getByRole('option');
  const rows = await options.evaluateAll((buttons) =>
    buttons.map((b) =>
      [
        b.querySelector('.wsp-dropdown-scene-title')?.textContent,
        b.querySelector('.wsp-dropdown-scene-words')?.textContent,
      ].join(' '),
    ),
  );
  await page.locator('.wsp-selector-trigger').click();
  return rows;
}

test('Finalize, Write and Plan shown again show the text and titles stored meanwhile', async () => {
  const project = seedProject(app.program, 'Driftwood', [
    {
      title: 'Tides',
      chapters: [
        {
          title: 'Shore',
          scenes: [
            { title: 'Cove', content: '<p>Sand here.</p>' },
            { title: 'Reef', content: '<p>Coral bright.</p>' },
          ],
        },
      ],
    },
  ]);
  const [cove, reef] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  const before = await pageCount(page);
  const pageField = page.getByLabel('Page number');
  const firstSpread = await pageField.inputValue();
  await pageField.fill('4');
  await pageField.press('Enter');
  await expect.poll(() => pageField.inputValue()).not.toBe(firstSpread);
  const spread = await pageField.inputValue();
  // Any spinner drawn over the preview from now on is noted.
  await page.evaluate(() => {
    const noteSpinner = () => {
      if (document.querySelector('.finalize-main__state[role=status]'))
        (window as { spinnerShown?: boolean }).spinnerShown = true;
    };
    new MutationObserver(noteSpinner).observe(document.body, { childList: true, subtree: true });
  });

  // Write: a long passage and a new title in one scene, a few words in the other.
  await tab(page, 'Write').click();
  await expect.poll(() => titleField(page).inputValue()).toBe('Cove');
  await pasteAtEnd(page, ' ' + Array.from({ length: 900 }, (_, i) => `wave${i}`).join(' '));
  await titleField(page).fill('Cove at Dawn');
  await page.locator('.wsp-selector-trigger').click();
  await page.getByRole('option', { name: /^Reef/ }).click();
  await expect.poll(() => titleField(page).inputValue()).toBe('Reef');
  await pasteAtEnd(page, ' Fish.');

  // Finalize again: the pages of the book as stored, as a fresh page lays them out.
  await tab(page, 'Finalize').click();
  await expect.poll(() => storedWords(reef)).toBe(3);
  expect(storedWords(cove)).toBe(902);
  const fresh = await app.open(`/projects/${project.id}?mode=finalize`);
  const stored = await pageCount(fresh);
  expect(stored).toBeGreaterThan(before);
  await expect.poll(() => pageCount(page), { timeout: 20_000 }).toBe(stored);
  expect(await pageField.inputValue()).toBe(spread);
  expect(await page.evaluate(() => (window as { spinnerShown?: boolean }).spinnerShown)).toBe(
    undefined,
  );

  // Write again: the list and the chapter's total follow the store.
  await tab(page, 'Write').click();
  await expect
    .poll(() => sceneList(page), { timeout: 10_000 })
    .toEqual(['Cove at Dawn 902', 'Reef 3']);
  await expect.poll(() => page.locator('.wsp-strip-line').textContent()).toContain('905w');
  expect(await titleField(page).inputValue()).toBe('Reef');
  await pasteAtEnd(page, ' Shells.');

  // Plan, first shown after the others: the cards show the stored titles and counts.
  await tab(page, 'Plan').click();
  const footer = (id: string) => card(page, id).locator('.scene-card__footer').textContent();
  await expect
    .poll(() => card(page, cove).locator('.scene-card__title').textContent(), { timeout: 10_000 })
    .toBe('Cove at Dawn');
  await expect.poll(footer.bind(null, cove)).toContain('902w');
  await expect.poll(footer.bind(null, reef)).toContain('4w');

  // A title changed on the board reaches Write's list; words typed in Write reach the board.
  await card(page, reef).locator('.scene-card__title').dblclick();
  await card(page, reef).locator('.scene-card__title-field').fill('Reef at Noon');
  await card(page, reef).locator('.scene-card__title-field').press('Enter');
  await expect
    .poll(() => app.program.sql(`SELECT title FROM scenes WHERE id = ${sqlText(reef)};`).trim())
    .toBe('Reef at Noon');
  await tab(page, 'Write').click();
  await expect
    .poll(() => sceneList(page), { timeout: 10_000 })
    .toEqual(['Cove at Dawn 902', 'Reef at Noon 4']);
  // The open scene's own title field follows the board's title, and the next save
  // keeps it.
  await expect.poll(() => titleField(page).inputValue()).toBe('Reef at Noon');
  await pasteAtEnd(page, ' More fish.');
  await tab(page, 'Plan').click();
  await expect.poll(footer.bind(null, reef), { timeout: 10_000 }).toContain('6w');
  expect(await card(page, reef).locator('.scene-card__title').textContent()).toBe('Reef at Noon');
  expect(page.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
});

test("Write's scene list, chapter strip and heading follow the open scene as it is saved", async () => {
  const project = seedProject(app.program, 'Estuary', [
    {
      title: 'Tides',
      chapters: [
        {
          title: 'Mouth',
          scenes: [
            { title: 'Alpha', content: '<p>One two three four five.</p>' },
            { title: 'Beta', content: '<p>Mud.</p>' },
          ],
        },
      ],
    },
  ]);
  const [alpha, beta] = project.sceneIds;
  app.program.sql(
    `UPDATE scenes SET word_count = 5 WHERE id = ${sqlText(alpha)}; UPDATE scenes SET word_count = 1 WHERE id = ${sqlText(beta)};`,
  );
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${alpha}`);
  const strip = () => page.locator('.wsp-strip-line').textContent();
  const heading = () => page.locator('.wsp-scene-heading').textContent();
  const trigger = () => page.locator('.wsp-trigger-title').textContent();
  await expect.poll(strip).toContain('6w');

  await titleField(page).fill('Alpha at dawn');
  await pasteAtEnd(page, ' ' + Array.from({ length: 40 }, (_, i) => `reed${i}`).join(' '));
  await expect.poll(() => storedWords(alpha), { timeout: 8000 }).toBe(45);
  await expect.poll(trigger).toBe('Alpha at dawn');
  await expect.poll(heading).toBe('Alpha at dawn');
  await expect.poll(strip).toContain('46w');
  expect(await sceneList(page)).toEqual(['Alpha at dawn 45', 'Beta 1']);
});

test("the board shown at once after Write's mood and time were typed shows them", async () => {
  const project = seedProject(app.program, 'Squall Line', [
    { title: 'Weather', chapters: [{ title: 'Front', scenes: [{ title: 'Gust' }] }] },
  ]);
  const [gust] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${gust}`);
  await expect.poll(() => titleField(page).inputValue()).toBe('Gust');
  await page.getByRole('button', { name: /PROPERTIES/ }).click();
  await page.getByPlaceholder('e.g. tense, joyful').fill('uneasy');
  await page.getByPlaceholder('e.g. dawn, night').fill('dusk');
  // Plan at once, before the fields' own timers would have sent them.
  await tab(page, 'Plan').click();
  await expect
    .poll(() => card(page, gust).locator('.scene-card__mood').textContent(), { timeout: 10_000 })
    .toBe('uneasy');
  expect(
    app.program.sql(`SELECT mood || '|' || time_of_day FROM scenes WHERE id = ${sqlText(gust)};`),
  ).toBe('uneasy|dusk\n');
});
