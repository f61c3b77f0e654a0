// Exporting a book from the project's top bar: each format lands in the folder
// that the save dialog answers, with the file's own leading bytes and contents.
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

function seedBook() {
  return seedProject(app.program, 'Harbour Lights', [
    {
      title: 'The Salt Road',
      chapters: [
        {
          title: 'Harbour',
          scenes: [
            {
              title: 'Dawn',
              content: '<p>The <strong>tide</strong> was out.</p><p>Gulls &amp; nets.</p>',
            },
            { title: 'Noon', content: '<p>Noon came <em>slowly</em>.</p>' },
          ],
        },
        { title: 'Inland', scenes: [{ title: 'Road', content: '<p>Dust on the road.</p>' }] },
      ],
    },
  ]);
}

test('TXT, DOCX and EPUB exports are written where the save dialog points', async () => {
  const project = seedBook();
  const bookId = project.books[0].id;
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'Harbour Lights' }).waitFor();
  // The Finalize view's mirror of the book's layout; its web font ships with the
  // page and travels inside the e-book.
  await page.evaluate(
    ([key]) =>
      localStorage.setItem(
        key,
        JSON.stringify({ authorName: 'Ada Lane', fontFamily: 'Lora', sectionSeparator: 'line' }),
      ),
    [`finalize-layout:${project.id}:${bookId}`],
  );

  await page.getByRole('button', { name: 'Export book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  await dialog.waitFor();
  await app.screenshot(page, 'dialog');

  const exportAs = async (label: string) => {
    await dialog.getByRole('button', { name: new RegExp(`^${label}`) }).click();
    await dialog.getByRole('button', { name: 'Export', exact: true }).click();
    await dialog.getByText(`Exported as ${label} successfully!`).waitFor({ timeout: 30_000 });
    return readFileSync(path.join(app.program.saveDir, `The_Salt_Road.${label.toLowerCase()}`));
  };

  const txt = (await exportAs('TXT')).toString('utf8');
  expect(
    txt.startsWith('\nThe Salt Road\n\n\nTHE SALT ROAD\n=============\n\nby Ada Lane\n\n\n'),
  ).toBe(true);
  expect(txt).toContain(
    'Chapter 1: Harbour\n' +
      '-'.repeat(40) +
      '\n\nThe tide was out.\nGulls & nets.\n\nNoon came slowly.\n',
  );
  expect(txt).toContain('Chapter 2: Inland');

  const docx = await exportAs('DOCX');
  expect(docx.subarray(0, 4).toString('latin1')).toBe('PK\u0003\u0004');
  const documentXml = await (
    await JSZip.loadAsync(docx)
  )
    .file('word/document.xml')!
    .async('string');
  expect(documentXml).toContain('Gulls &amp; nets.');
  expect(documentXml).toContain('———'); // the simple-line separator, migrated from "line"
  expect(documentXml).toContain('w:val="oddPage"');

  const epub = await exportAs('EPUB');
  // Its text was deflated in workers loaded from the program's own address, not
  // by the page's fallback.
  expect(
    await page.evaluate(
      (name) => performance.getEntriesByName(name).length,
      'vesprel:export:deflate-on-page',
    ),
  ).toBe(0);
  expect(epub.subarray(0, 4).toString('latin1')).toBe('PK\u0003\u0004');
  expect(epub.subarray(30, 38).toString('latin1')).toBe('mimetype');
  expect(epub.subarray(38, 58).toString('latin1')).toBe('application/epub+zip');
  const zip = await JSZip.loadAsync(epub);
  const css = await zip.file('OEBPS/style.css')!.async('string');
  expect(css).toContain(
    "@font-face { font-family: 'Lora'; font-style: normal; font-weight: 400; font-display: swap; src: url('fonts/lora-latin-400-normal.woff2') format('woff2');",
  );
  expect(css).not.toMatch(/@import|https?:/);
  const woff2 = await zip.file('OEBPS/fonts/lora-latin-400-normal.woff2')!.async('uint8array');
  expect(new TextDecoder().decode(woff2.subarray(0, 4))).toBe('wOF2');
  const opf = await zip.file('OEBPS/content.opf')!.async('string');
  expect(opf).toContain('<dc:creator>Ada Lane</dc:creator>');
  // The separator artwork was drawn to a picture by the browser.
  expect(Object.keys(zip.files).some((name) => /^OEBPS\/images\/.+\.png$/.test(name))).toBe(true);
  const chapters = await Promise.all(
    Object.keys(zip.files)
      .filter((name) => name.endsWith('.xhtml'))
      .map((name) => zip.file(name)!.async('string')),
  );
  expect(chapters.some((xhtml) => xhtml.includes('Noon came <em>slowly</em>.'))).toBe(true);
  await app.screenshot(page, 'exported');
  expect(page.consoleLines.filter((line) => line.startsWith('pageerror'))).toEqual([]);
});

test('an export that fails says so and keeps the dialog open', async () => {
  const project = seedBook();
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'Harbour Lights' }).waitFor();
  await page.getByRole('button', { name: 'Export book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  await dialog.waitFor();
  // The book disappears after the dialog opened.
  app.program.sql(`DELETE FROM books WHERE id = '${project.books[0].id}';`);
  await dialog.getByRole('button', { name: 'Export', exact: true }).click();
  await dialog.getByText('Export failed').waitFor();
  expect(await dialog.getByRole('button', { name: 'Export', exact: true }).isEnabled()).toBe(true);
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  expect(await page.getByRole('dialog').count()).toBe(0);
});

test('a book with a very long title is exported under a name cut to fit', async () => {
  const title = 'The Long Road '.repeat(700);
  const project = seedProject(app.program, 'Long Titles', [
    { title, chapters: [{ title: 'One', scenes: [{ title: 'A', content: '<p>Far away.</p>' }] }] },
  ]);
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'Long Titles' }).waitFor();
  await page.getByRole('button', { name: 'Export book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  await dialog.getByRole('button', { name: /^TXT/ }).click();
  await dialog.getByRole('button', { name: 'Export', exact: true }).click();
  await dialog.getByText('Exported as TXT successfully!').waitFor({ timeout: 30_000 });
  const name = `${'The_Long_Road_'.repeat(14)}The.txt`;
  expect(readdirSync(app.program.saveDir)).toContain(name);
  const txt = readFileSync(path.join(app.program.saveDir, name), 'utf8');
  expect(txt).toContain('Far away.');
});
