// Colours and styles in stored text that name a remote address: a scene whose
// callout, highlight and paragraph carry one is opened in Write, in Finalize's
// print and e-book previews and exported, and the page asks nothing of any
// address but the program's own, nor writes one into the exported files.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { expect, test } from 'vitest';
import { setupApp, type OpenedPage } from './harness';
import { seedProject, sqlRows, sqlText } from './seed';

const app = setupApp();

const remote = (name: string) => `http://example.test/${name}.png`;

const sceneText =
  `<div data-border-color="red; border-image-source: url(${remote('border')})" ` +
  `data-background-color="red; background-image: url(${remote('background')})" ` +
  'data-border-radius="4" data-callout="true" class="callout-box" ' +
  `style="border: 1px solid red; border-image-source: url(${remote('border')}); ` +
  `background: red; background-image: url(${remote('background')}); border-radius: 4px; padding: 12px;">` +
  '<p>Inside the box.</p></div>' +
  `<p style="background-image: url(${remote('paragraph')})">The tide ` +
  `<mark data-color="url(${remote('mark')})" style="background-image: url(${remote('mark-style')})">was</mark> out.</p>`;

// No matter pages and the chapter title inline, so the e-book's first screen
// holds the callout; its colours are no colours either.
const layout = {
  showHalfTitle: false,
  showTitlePage: false,
  showCopyrightPage: false,
  showTableOfContents: false,
  chapterHeaderOwnPage: false,
  calloutBorderColor: `red; } .ebook-screen { background: url(${remote('layout-border')}) } a {`,
  calloutBackgroundColor: `url(${remote('layout-background')})`,
};

async function seedBook() {
  const project = seedProject(app.program, 'Harbour Lights', [
    {
      title: 'The Salt Road',
      chapters: [{ title: 'Harbour', scenes: [{ title: 'Dawn', content: sceneText }] }],
    },
  ]);
  const bookId = project.books[0].id;
  await app.program.ipc('save_book_layout_settings', { bookId, layoutSettings: layout });
  return { project, bookId, sceneId: project.sceneIds[0] };
}

/** A page whose every request outside the program is refused and recorded. */
async function watchedPage(): Promise<{ page: OpenedPage; outside: string[] }> {
  const page = await app.blank();
  const outside: string[] = [];
  const own = app.program.baseUrl;
  await page.context().route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(own) || url.startsWith('data:') || url.startsWith('blob:')) {
      return route.continue();
    }
    outside.push(url);
    return route.abort();
  });
  return { page, outside };
}

/** Long enough for styles to be applied and their images asked for. */
const settle = (page: OpenedPage) => page.waitForTimeout(1000);

test('a scene opened and edited in Write asks for no outside address and stores none', async () => {
  const { project, sceneId } = await seedBook();
  const { page, outside } = await watchedPage();
  await page.goto(app.url(`/projects/${project.id}?mode=write&scene=${sceneId}`));
  const text = page.locator('.scene-editor .ProseMirror');
  await text.getByText('Inside the box.').waitFor();
  await settle(page);
  expect(outside).toEqual([]);

  // The text stored again from the editor holds none of the addresses.
  await text.getByText('Inside the box.').click();
  await page.keyboard.press('End');
  await page.keyboard.type(' More.');
  await expect
    .poll(
      () => sqlRows(app.program, `SELECT content FROM scenes WHERE id = ${sqlText(sceneId)};`)[0],
      {
        timeout: 10_000,
      },
    )
    .toContain('Inside the box. More.');
  const stored = sqlRows(
    app.program,
    `SELECT content FROM scenes WHERE id = ${sqlText(sceneId)};`,
  )[0];
  expect(stored).not.toContain('url(');
  expect(stored).toContain('data-border-color="#2D2A26" data-background-color="transparent"');
  expect(outside).toEqual([]);
});

test('the print and e-book previews ask for no outside address', async () => {
  const { project } = await seedBook();
  const { page, outside } = await watchedPage();
  await page.goto(app.url(`/projects/${project.id}?mode=finalize`));
  await page.getByTestId('print-page').getByText('Inside the box.').first().waitFor({
    timeout: 20_000,
  });
  await settle(page);
  expect(outside).toEqual([]);

  await page.getByRole('button', { name: 'eBook' }).click();
  await page.getByTestId('device-preview').getByText('Inside the box.').waitFor();
  await settle(page);
  expect(outside).toEqual([]);
});

test('EPUB and DOCX exports ask for no outside address and carry none', async () => {
  const { project, bookId } = await seedBook();
  const { page, outside } = await watchedPage();
  await page.goto(app.url(`/projects/${project.id}`));
  await page.getByRole('heading', { name: 'Harbour Lights' }).waitFor();
  await page.evaluate(
    ([key, value]) => localStorage.setItem(key, value),
    [`finalize-layout:${project.id}:${bookId}`, JSON.stringify(layout)],
  );
  await page.getByRole('button', { name: 'Export book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  await dialog.waitFor();

  const exportAs = async (label: string) => {
    await dialog.getByRole('button', { name: new RegExp(`^${label}`) }).click();
    await dialog.getByRole('button', { name: 'Export', exact: true }).click();
    await dialog.getByText(`Exported as ${label} successfully!`).waitFor({ timeout: 30_000 });
    const file = readFileSync(
      path.join(app.program.saveDir, `The_Salt_Road.${label.toLowerCase()}`),
    );
    const zip = await JSZip.loadAsync(file);
    const texts = await Promise.all(
      Object.values(zip.files)
        .filter((entry) => !entry.dir && /\.(x?html|css|xml|opf|ncx)$/.test(entry.name))
        .map(async (entry) => [entry.name, await entry.async('string')] as const),
    );
    return texts;
  };

  for (const label of ['EPUB', 'DOCX']) {
    const texts = await exportAs(label);
    expect(texts.some(([, text]) => text.includes('Inside the box.'))).toBe(true);
    for (const [name, text] of texts) {
      expect({ name, remote: text.includes('example.test') }).toEqual({ name, remote: false });
    }
  }
  expect(outside).toEqual([]);
});
