// The real window with the real page, driven through WebKitWebDriver: what an
// author does in the desktop program, down to closing it the moment a change is
// made. Every file the page saves passes through the window's scheme handler.
import { spawnSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  statSync,
  truncateSync,
  writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { expect, test } from 'vitest';
import { sqlText } from './seed';
import { click, doubleClickAt, dragBy, findXPath, pressKeys, sendKeys } from './webdriver';
import { setupWindow, type OpenWindow } from './windowHarness';
import { ipcInPage, placeEmptyNote, placed, seedHarbour, shown } from './windowPage';

const win = setupWindow();

const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

const seedStory = (title: string) => seedHarbour(win, title, '<p>Noon came <em>slowly</em>.</p>');

const value = (sql: string) => win.sql(sql).trim();

async function button(w: OpenWindow, xpath: string) {
  await expect
    .poll(async () => (await findXPath(w.session, xpath)).length, { timeout: 20_000 })
    .toBeGreaterThan(0);
  return (await findXPath(w.session, xpath))[0];
}

const pageText = (w: OpenWindow) => w.run<string>('return document.body.innerText;');

test('no request body ends the program: blobs and form data get a clear refusal, bytes are written', async () => {
  const w = await win.open();
  const target = path.join(win.dataDir, 'probe.bin');
  const answers = await w.run<Record<string, string>>(
    `const [target] = args;
    const form = new FormData();
    form.append('a', 'b');
    const formWithBlob = new FormData();
    formWithBlob.append('a', new Blob(['x']), 'x.png');
    const bodies = {
      blob: new Blob(['abc']),
      file: new File(['abc'], 'a.png', { type: 'image/png' }),
      form,
      formWithBlob,
      params: new URLSearchParams('a=1'),
      empty: '',
      none: undefined,
    };
    const out = {};
    for (const [name, body] of Object.entries(bodies)) {
      for (const address of ['/shell/write_file?path=' + encodeURIComponent(target), '/ipc/list_projects']) {
        const r = await fetch(address, { method: 'POST', body });
        out[name + ' ' + address.split('?')[0]] = r.status + ' ' + (await r.text());
      }
    }
    // The page's own way: bytes held in memory, marked as such.
    const r = await fetch('/shell/write_file?path=' + encodeURIComponent(target), {
      method: 'POST',
      headers: { 'X-Vesprel-Body': 'inline' },
      body: new Uint8Array([0, 1, 2, 255]),
    });
    out.bytes = r.status + ' ' + (await r.text());
    return out;`,
    target,
  );
  const refused =
    '400 "request body refused: send it as text or an ArrayBuffer, marked with the header X-Vesprel-Body: inline"';
  const { bytes, ...others } = answers;
  expect(Object.keys(others)).toHaveLength(14);
  for (const [name, answer] of Object.entries(others)) expect(answer, name).toBe(refused);
  expect(bytes).toBe('200 null');
  expect([...readFileSync(target)]).toEqual([0, 1, 2, 255]);
  await w.quit();
});

test('a pipe or a huge file under uploads neither freezes nor ends the window', async () => {
  const w = await win.open();
  const dir = path.join(win.dataDir, 'uploads', 'planted');
  mkdirSync(dir, { recursive: true });
  expect(spawnSync('mkfifo', [path.join(dir, 'pipe.png')]).status).toBe(0);
  writeFileSync(path.join(dir, 'huge.png'), '');
  truncateSync(path.join(dir, 'huge.png'), 2 ** 40);
  const picture = Buffer.from(Array.from({ length: 300_000 }, (_, i) => (i * 7) % 251));
  writeFileSync(path.join(dir, 'big.png'), picture);
  const checksum = (bytes: Uint8Array) => bytes.reduce((sum, b) => (sum * 31 + b) >>> 0, 0);

  const answers = await w.run<Record<string, string>>(
    `const out = {};
    for (const name of ['pipe.png', 'huge.png', 'pipe.png', 'big.png']) {
      const r = await fetch('/asset/' + encodeURIComponent(args[0] + '/' + name));
      const bytes = new Uint8Array(await r.arrayBuffer());
      out[name] = r.status + ' ' + bytes.length + ' ' + bytes.reduce((sum, b) => (sum * 31 + b) >>> 0, 0);
    }
    return out;`,
    dir,
  );
  expect(answers['pipe.png']).toMatch(/^404 /);
  expect(answers['huge.png']).toMatch(/^413 /);
  expect(answers['big.png']).toBe(`200 300000 ${checksum(picture)}`);
  expect(await ipcInPage(w, 'list_projects', {})).toEqual(expect.any(Array));
  await w.quit();
});

test('words typed just before the window is closed are stored', async () => {
  const w = await win.open();
  const project = seedStory('Tidewater');
  const [dawn] = project.sceneIds;
  await w.show(`/projects/${project.id}?mode=write&scene=${dawn}`);
  const editor = await shown(w, '.scene-editor .ProseMirror');
  await expect.poll(() => pageText(w), { timeout: 20_000 }).toContain('Gulls.');
  await click(w.session, editor);
  // End of the line, then the words; the close follows at once.
  await sendKeys(w.session, editor, '\uE010 Typed in the real window.');
  await w.closeLikeAUser();
  expect(value(`SELECT content FROM scenes WHERE id = ${sqlText(dawn)};`)).toBe(
    '<p>Gulls. Typed in the real window.</p>',
  );
});

test('TXT, DOCX and EPUB exports are written from the window', async () => {
  const w = await win.open();
  const project = seedStory('Harbour Lights');
  await w.show(`/projects/${project.id}`);
  await click(w.session, await shown(w, 'button[aria-label="Export book"]'));
  const dialog = "//*[@role='dialog' and @aria-labelledby='export-dialog-title']";
  for (const label of ['TXT', 'DOCX', 'EPUB']) {
    await click(
      w.session,
      await button(w, `${dialog}//button[starts-with(normalize-space(.), '${label}')]`),
    );
    await click(w.session, await button(w, `${dialog}//button[normalize-space(.)='Export']`));
    await expect
      .poll(() => pageText(w), { timeout: 30_000 })
      .toContain(`Exported as ${label} successfully!`);
    const file = path.join(win.saveDir, `The_Salt_Road.${label.toLowerCase()}`);
    expect(existsSync(file), file).toBe(true);
    const bytes = readFileSync(file);
    if (label === 'TXT') expect(bytes.toString('utf8')).toContain('Noon came slowly.');
    else expect(bytes.subarray(0, 2).toString('latin1')).toBe('PK');
  }
  // The e-book's deflate workers load through the window's scheme too, so the
  // page never had to deflate on its own.
  expect(
    await w.run<number>(
      "return performance.getEntriesByName('vesprel:export:deflate-on-page').length;",
    ),
  ).toBe(0);
  await w.quit();
});

test('an image picked for a character is stored and shown', async () => {
  const w = await win.open();
  const project = seedStory('Portraits');
  const picked = path.join(win.saveDir, 'Portrait.PNG');
  writeFileSync(picked, png);
  await ipcInPage(w, 'create_character', { projectId: project.id, name: 'Mara' });
  await w.show(`/projects/${project.id}`);
  await click(w.session, await shown(w, 'button[aria-label="Characters"]'));
  await click(
    w.session,
    await button(w, "//li[contains(@class, 'vc-entity-list-row')][contains(., 'Mara')]"),
  );
  const input = await shown(w, '[data-testid="image-uploader-input"]');
  await sendKeys(w.session, input, picked);
  await shown(w, 'img[alt="Upload preview"]');
  await expect
    .poll(
      () =>
        w.run<number>(`return document.querySelector('img[alt="Upload preview"]').naturalWidth;`),
      {
        timeout: 20_000,
      },
    )
    .toBe(1);
  await click(
    w.session,
    await button(w, "//*[@role='dialog']//button[normalize-space(.)='Save Changes']"),
  );
  await expect
    .poll(() => value(`SELECT avatar_url FROM characters WHERE name = 'Mara';`), {
      timeout: 20_000,
    })
    .toMatch(/^\/asset\//);
  const stored = decodeURIComponent(
    value(`SELECT avatar_url FROM characters WHERE name = 'Mara';`).replace(/^\/asset\//, ''),
  );
  const folder = path.join(win.dataDir, 'uploads', project.id);
  expect(path.dirname(stored)).toBe(folder);
  expect(readdirSync(folder)).toEqual([path.basename(stored)]);
  expect(readFileSync(stored)).toEqual(png);
  await w.quit();
});

test('a card moved just before the window is closed keeps its new place', async () => {
  const w = await win.open();
  const project = seedStory('Lantern Bay');
  const [dawn] = project.sceneIds;
  await w.show(`/projects/${project.id}`);
  const handle = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__breadcrumb`);
  await dragBy(w.session, handle.centre, 120, 260);
  await w.closeLikeAUser();
  // The automatic layout put the card near the top; the drag moved it well below.
  expect(
    Number(
      value(`SELECT CAST(y AS INTEGER) FROM canvas_positions WHERE entity_id = ${sqlText(dawn)};`),
    ),
  ).toBeGreaterThan(150);
  expect(statSync(win.dbPath).size).toBeGreaterThan(0);
});

test.each([
  ['on the whole machine', false],
  ['on one CPU', true],
])("a note's words typed with real keys are fitted to the note (%s)", async (_, oneCpu) => {
  const w = await win.open();
  if (oneCpu) w.pinToOneCpu();
  w.xdo('windowactivate', '--sync', 'WINDOW');
  const project = seedStory('Quayside');
  const noteId = await placeEmptyNote(w, project.id, 200);
  await w.show(`/projects/${project.id}`);
  const note = `[data-testid="note-${noteId}"]`;
  await placed(w, `${note} .note-node__body`);
  // A board left alone a while: the window's engine then gives few frames.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const body = await placed(w, `${note} .note-node__body`);
  w.xdo('mousemove', '--window', 'WINDOW', String(body.centre.x), String(body.centre.y));
  w.xdo('click', '1');
  await expect
    .poll(
      () =>
        w.run<boolean>(
          'return !!document.activeElement?.closest(args[0]);',
          `${note} .ProseMirror`,
        ),
      { timeout: 30_000 },
    )
    .toBe(true);
  w.xdo('type', '--delay', '20', 'the keeper climbed the stairs');
  const fit = () =>
    w.run<{ text: string; overflow: number }>(
      `const box = document.querySelector(args[0]);
       return { text: box.textContent, overflow: box.scrollHeight - box.clientHeight };`,
      `${note} .text-box__body`,
    );
  await expect.poll(async () => (await fit()).text, { timeout: 60_000 }).toContain('stairs');
  // Past the send of what was typed, which draws the note anew.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  expect((await fit()).overflow).toBeLessThanOrEqual(2);
  await w.quit();
});

test('keys pressed the moment a note or a summary begins editing reach its text, not the board', async () => {
  const w = await win.open();
  const project = seedStory('Quayside');
  const [dawn] = project.sceneIds;
  const noteId = await placeEmptyNote(w, project.id, 200);
  await w.show(`/projects/${project.id}`);

  // One click on the note, then its words, End and Backspace.
  await click(w.session, (await placed(w, `[data-testid="note-${noteId}"] .note-node__body`)).el);
  await pressKeys(w.session, 'Tide tables\uE010\uE003');
  await expect
    .poll(() => value(`SELECT content FROM notes WHERE id = ${sqlText(noteId)};`), {
      timeout: 20_000,
    })
    .toContain('>Tide table<');

  // A double-click on the summary, then at once Backspace and words.
  const summary = await placed(w, `[data-testid="scene-card-${dawn}"] .scene-card__summary`);
  await doubleClickAt(w.session, summary.centre);
  await pressKeys(w.session, '\uE003Fog');
  await expect
    .poll(() => value(`SELECT ai_summary FROM scenes WHERE id = ${sqlText(dawn)};`), {
      timeout: 20_000,
    })
    .toContain('>Fog<');
  expect(value(`SELECT count(*) FROM notes WHERE id = ${sqlText(noteId)};`)).toBe('1');
  await w.quit();
});
