// Books exported through the page, judged by outside readers: epubcheck must
// find nothing in the e-book, and LibreOffice must open the DOCX file and print
// it on the layout's page with the book's text.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, expect, test } from 'vitest';
import { setupApp, type OpenedPage } from './harness';
import { seedProject, type SeedBook } from './seed';

const app = setupApp();
const work = mkdtempSync(path.join(tmpdir(), 'vesprel-checkers-'));
afterAll(() => rmSync(work, { recursive: true, force: true }));

function run(command: string, args: string[], timeout = 180_000) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout });
  if (result.error) throw result.error;
  return { status: result.status, output: `${result.stdout}${result.stderr}` };
}

// Debian's launcher is the jar itself, which starts only where the system runs
// jars directly; java -jar always does.
function epubcheck(file: string): string {
  const launcher = realpathSync('/usr/bin/epubcheck');
  const { status, output } = launcher.endsWith('.jar')
    ? run('java', ['-jar', launcher, file])
    : run(launcher, [file]);
  expect(output).toContain('No errors or warnings detected');
  expect(status, output).toBe(0);
  return output;
}

/** The DOCX file printed to PDF by LibreOffice: page size in points and the text of each page. */
function printDocx(file: string): { width: number; height: number; pages: string[] } {
  const profile = path.join(work, 'libreoffice-profile');
  const outDir = path.join(work, 'pdf');
  const converted = run('soffice', [
    `-env:UserInstallation=file://${profile}`,
    '--headless',
    '--norestore',
    '--convert-to',
    'pdf',
    '--outdir',
    outDir,
    file,
  ]);
  expect(converted.status, converted.output).toBe(0);
  const pdf = path.join(outDir, `${path.basename(file, '.docx')}.pdf`);
  const info = run('pdfinfo', [pdf]).output;
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  expect(size, info).not.toBeNull();
  const text = run('pdftotext', ['-enc', 'UTF-8', pdf, '-']).output;
  return { width: Number(size![1]), height: Number(size![2]), pages: text.split('\f') };
}

/** Text compared without white space: line breaks and justification differ between readers. */
const squeeze = (text: string) => text.replace(/\s+/g, '');

async function exportBook(page: OpenedPage, format: 'DOCX' | 'EPUB', fileName: string) {
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  if (!(await dialog.isVisible())) {
    await page.getByRole('button', { name: 'Export book' }).click();
    await dialog.waitFor();
  }
  await dialog.getByRole('button', { name: new RegExp(`^${format}`) }).click();
  const done = dialog.getByText(`Exported as ${format} successfully!`);
  await done.waitFor({ state: 'hidden' });
  await dialog.getByRole('button', { name: 'Export', exact: true }).click();
  await done.waitFor({ timeout: 60_000 });
  return path.join(app.program.saveDir, fileName);
}

async function openBook(project: ReturnType<typeof seedProject>, title: string, layout: object) {
  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: title }).first().waitFor();
  await page.evaluate(
    ([key, value]) => localStorage.setItem(key, value),
    [`finalize-layout:${project.id}:${project.books[0].id}`, JSON.stringify(layout)],
  );
  return page;
}

test('a small book with hostile names, an untitled chapter, stray characters and remote images: valid, and nothing is fetched', async () => {
  const book: SeedBook = {
    title: 'Odd\u0001 Book',
    chapters: [
      {
        title: 'Only\u0008 <Chapter> & "Quotes"',
        scenes: [
          {
            title: 'One',
            content:
              '<p>Bell\u0007 rang \uffff twice.</p>' +
              '<p><img src="http://192.0.2.1/tracker.png" alt="">Picture</p>' +
              '<p><img src="x" onerror="document.title=\'ran\'">Broken</p>',
          },
        ],
      },
      // A chapter left untitled still has a line in the e-book's contents.
      { title: ' ', scenes: [{ title: 'Two', content: '<p>Untitled words.</p>' }] },
    ],
  };
  const project = seedProject(app.program, 'Odd Project', [book]);
  const page = await openBook(project, 'Odd Project', {
    fontFamily: "O'Brien; } body { color: red",
    chapterHeaderFontFamily: 'Back\\slash "Face" </style>',
    authorName: 'Ann\u0002 Author',
  });
  const origin = new URL(app.program.baseUrl).origin;
  const elsewhere: string[] = [];
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('data:') && !url.startsWith('blob:') && new URL(url).origin !== origin)
      elsewhere.push(url);
  });

  const epub = await exportBook(page, 'EPUB', 'Odd_Book.epub');
  epubcheck(epub);
  const docx = await exportBook(page, 'DOCX', 'Odd_Book.docx');
  const printed = printDocx(docx);
  expect(squeeze(printed.pages.join(''))).toContain(squeeze('Bell rang twice.'));

  expect(elsewhere).toEqual([]);
  expect(await page.title()).not.toBe('ran');
  expect(page.consoleLines.filter((line) => line.startsWith('pageerror'))).toEqual([]);
});

const scenes = {
  harbour: [
    '<p>The <strong>tide</strong> was <em>out</em>, and the <u>gulls</u> were <s>silent</s> loud.</p>',
    '<ul><li><p>Nets</p></li><li><p>Ropes</p></li></ul>',
    '<ol><li><p>First light</p></li><li><p>Second bell</p></li></ol>',
    '<blockquote><p>“Wait for the boats,” she said — twice…</p></blockquote>',
    '<p>Fish &amp; chips cost £3 &lt;cheap&gt; at «Chez Marie» © 2024.</p>',
  ].join(''),
  callout:
    '<div data-border-color="" data-background-color="" data-border-radius="4" data-callout="true" class="callout-box" style="border: 1px solid #2D2A26; background: transparent; border-radius: 4px; padding: 12px;"><p>Note from the harbour master.</p></div>' +
    '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>' +
    '<p>After the break the quay was empty.</p>',
  scripts:
    '<p>Greek: Καλημέρα κόσμε.</p><p>Cyrillic: Привет, мир.</p>' +
    '<p>Japanese: こんにちは世界。</p><p>Arabic: مرحبا بالعالم.</p><p>Hebrew: שלום עולם.</p>',
  inland: '<p>Dust on the road, and the road went on.</p><p>Ünïcödé ẞtraße ĳ Ŧ œ.</p>',
};

const matter = {
  copyrightText: 'Copyright © 2024 Ada Lane',
  dedicationText: '<p>For the keepers of lights.</p>',
  epigraphText: 'The sea has many voices.',
  epigraphAttribution: 'T. S. Eliot',
  forewordText: '<p>A word before the book.</p>',
  prefaceText: 'Why this book was written.',
  introductionText: '<p>How to read the charts.</p>',
  aboutAuthorText: '<p>Ada Lane lives by the sea.</p>',
  alsoByText: 'The Lighthouse Keeper',
  acknowledgmentsText: '<p>Thanks to the crew.</p>',
  afterwordText: 'What happened next.',
  glossaryText: '<p>Quay: a landing place.</p>',
};

test('a realistic book: every matter page, rich scenes, other scripts and catalogue fonts', async () => {
  const project = seedProject(app.program, 'Harbour Project', [
    {
      title: 'The Salt Road',
      chapters: [
        {
          title: 'Harbour',
          scenes: [
            { title: 'Dawn', content: scenes.harbour },
            { title: 'Notice', content: scenes.callout },
          ],
        },
        { title: 'Voices', scenes: [{ title: 'Scripts', content: scenes.scripts }] },
        { title: 'Inland & Beyond', scenes: [{ title: 'Road', content: scenes.inland }] },
      ],
    },
  ]);
  const page = await openBook(project, 'Harbour Project', {
    authorName: 'Ada Lane',
    fontFamily: 'Lora',
    chapterHeaderFontFamily: 'Playfair Display',
    pageWidth: 5.5,
    pageHeight: 8.5,
    showChapterLabel: true,
    showDropCap: true,
    sectionSeparator: 'diamond',
    showDedicationPage: true,
    showEpigraphPage: true,
    showForewordPage: true,
    showPrefacePage: true,
    showIntroductionPage: true,
    showTableOfContents: true,
    showAboutAuthor: true,
    showAlsoBy: true,
    showAcknowledgmentsPage: true,
    showAfterwordPage: true,
    showGlossaryPage: true,
    ...matter,
  });

  const epub = await exportBook(page, 'EPUB', 'The_Salt_Road.epub');
  epubcheck(epub);

  const docx = await exportBook(page, 'DOCX', 'The_Salt_Road.docx');
  const printed = printDocx(docx);
  expect([printed.width, printed.height]).toEqual([396, 612]);
  // Running heads and page numbers stand at the top and foot of pages; the book's
  // own text is compared without them.
  const body = squeeze(
    printed.pages
      .map((text) =>
        text
          .split('\n')
          .filter((line) => !/^\s*\d+\s*$/.test(line) && !/^[A-Z &]+$/.test(line.trim()))
          .join('\n'),
      )
      .join(''),
  );
  const paragraphs = [
    'The tide was out, and the gulls were silent loud.',
    'NetsRopes',
    'First lightSecond bell',
    '“Wait for the boats,” she said — twice…',
    'Fish & chips cost £3 <cheap> at «Chez Marie» © 2024.',
    'Note from the harbour master.',
    'After the break the quay was empty.',
    'Greek: Καλημέρα κόσμε.',
    'Cyrillic: Привет, мир.',
    'Dust on the road, and the road went on.',
    'Ünïcödé ẞtraße ĳ Ŧ œ.',
    'Harbour',
    'Inland & Beyond',
    'For the keepers of lights.',
    'The sea has many voices.',
    'A word before the book.',
    'Ada Lane lives by the sea.',
    'Quay: a landing place.',
  ];
  let from = 0;
  for (const paragraph of paragraphs.slice(0, 11)) {
    const at = body.indexOf(squeeze(paragraph), from);
    expect(at, paragraph).toBeGreaterThanOrEqual(0);
    from = at;
  }
  for (const paragraph of paragraphs.slice(11))
    expect(body, paragraph).toContain(squeeze(paragraph));
  expect(readFileSync(docx).subarray(0, 2).toString('latin1')).toBe('PK');
});
