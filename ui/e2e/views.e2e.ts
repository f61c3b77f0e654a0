// The story tree, the editors and the lists, hosted by the stand-in host at
// "#/__views?e2e=1&projectId=<id>" (ui/harness/) until the plan canvas hosts them.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { expect, test } from 'vitest';
import { setupApp, type OpenedPage } from './harness';
import { seedProject, type SeededProject } from './seed';

const app = setupApp();

// A 1x1 PNG.
const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

function seed(title: string): SeededProject {
  return seedProject(app.program, title, [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Chapter A',
          scenes: [{ title: 'Scene a' }, { title: 'Scene b' }, { title: 'Scene c' }],
        },
        { title: 'Chapter B', scenes: [{ title: 'Scene d' }] },
      ],
    },
  ]);
}

async function openViews(projectId: string): Promise<OpenedPage> {
  const page = await app.open(`/__views?e2e=1&projectId=${projectId}`);
  await page.getByTestId('story-tree').waitFor();
  return page;
}

const treeRow = (page: OpenedPage, key: string) => page.locator(`[data-node-key="${key}"]`);

async function pencil(page: OpenedPage, key: string, title: string) {
  const row = treeRow(page, key);
  await row.hover();
  await row.getByTitle(title).click();
}

async function upload(page: OpenedPage, name: string) {
  await page
    .getByTestId('image-uploader-input')
    .setInputFiles({ name, mimeType: 'image/png', buffer: png });
  await page.getByAltText('Upload preview').waitFor();
}

function storedFile(url: string): string {
  const file = decodeURIComponent(url.replace(/^\/asset\//, ''));
  expect(file.startsWith(path.join(app.program.dataDir, 'uploads'))).toBe(true);
  return file;
}

test('the flag-less address of the stand-in host goes home', async () => {
  const page = await app.open('/__views?projectId=x');
  await page.getByText('Welcome back, Author!').waitFor();
});

test('the book editor saves its fields and an uploaded image', async () => {
  const project = seed('Books');
  const bookId = project.books[0].id;
  const page = await openViews(project.id);
  await pencil(page, `book:${bookId}`, 'Edit book');
  const dialog = page.getByRole('dialog', { name: 'Edit Book' });
  await dialog.getByLabel('Title *').fill('  Book One, Revised ');
  await dialog.getByLabel('Description / Synopsis').fill('About a harbour.');
  await upload(page, 'Cover.PNG');
  await app.screenshot(page, 'book-modal');
  await dialog.getByRole('button', { name: 'Save Changes' }).click();
  await dialog.waitFor({ state: 'detached' });

  const book = await app.program.ipc<{ title: string; description: string; image_url: string }>(
    'get_book',
    {
      id: bookId,
    },
  );
  expect(book.title).toBe('Book One, Revised');
  expect(book.description).toBe('About a harbour.');
  const file = storedFile(book.image_url);
  expect(path.dirname(file)).toBe(path.join(app.program.dataDir, 'uploads', project.id));
  expect(file.endsWith('.png')).toBe(true);
  expect(existsSync(file)).toBe(true);
  await treeRow(page, `book:${bookId}`).getByText('Book One, Revised').waitFor();
});

test('a failed read keeps Save disabled, and Cancel still closes', async () => {
  const project = seed('Unreadable');
  const chapterId = project.books[0].chapters[0].id;
  const page = await openViews(project.id);
  await page.route('**/ipc/get_chapter', (route) =>
    route.fulfill({ status: 400, contentType: 'application/json', body: '"database is locked"' }),
  );
  await pencil(page, `chapter:${chapterId}`, 'Edit chapter');
  const dialog = page.getByRole('dialog', { name: 'Edit Chapter' });
  await dialog.getByText('Failed to load chapter data').waitFor();
  await dialog.getByLabel('Title *').fill('Would overwrite');
  expect(await dialog.getByRole('button', { name: 'Save Changes' }).isDisabled()).toBe(true);
  await dialog.getByLabel('Title *').press('Enter');
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'detached' });
  const chapter = await app.program.ipc<{ title: string }>('get_chapter', { id: chapterId });
  expect(chapter.title).toBe('Chapter A');
});

test('the scene editor saves its details and shows the stored summary as text', async () => {
  const project = seed('Scenes');
  const sceneId = project.sceneIds[0];
  const { character } = {
    character: await app.program.ipc<{ id: string }>('create_character', {
      projectId: project.id,
      name: 'Mara',
    }),
  };
  app.program.sql(
    `UPDATE scenes SET mood = 'calm', ai_summary = '{"html":"<p>She <strong>leaves</strong> at dawn.</p>","fontSize":null,"vAlign":"top"}', content = '<p>The text</p>' WHERE id = '${sceneId}';` +
      `INSERT INTO scene_characters (scene_id, character_id) VALUES ('${sceneId}', '${character.id}');`,
  );
  const page = await openViews(project.id);
  await pencil(page, `scene:${sceneId}`, 'Edit scene');
  const dialog = page.getByRole('dialog', { name: 'Edit Scene' });
  await dialog.getByLabel('Status').selectOption('revision');
  await dialog.getByLabel('Mood').fill('  ');
  await dialog.getByLabel('Time of Day').fill(' night ');
  await dialog.getByLabel('POV Character').selectOption({ label: 'Mara' });
  await dialog.getByRole('tab', { name: 'Content' }).click();
  expect(await dialog.getByTestId('scene-summary').textContent()).toBe('She leaves at dawn.');
  expect(await dialog.getByLabel('Content / Notes').getAttribute('readonly')).not.toBeNull();
  await dialog.getByRole('tab', { name: 'Context' }).click();
  await dialog.getByText('Mara (Supporting)').waitFor();
  await app.screenshot(page, 'scene-modal-context');
  await dialog.getByRole('button', { name: 'Save Changes' }).click();
  await dialog.waitFor({ state: 'detached' });

  const rows = app.program.sql(
    `SELECT status, mood IS NULL, time_of_day, pov_character_id = '${character.id}', content FROM scenes WHERE id = '${sceneId}';`,
  );
  expect(rows.trim()).toBe('revision|1|night|1|<p>The text</p>');
  await treeRow(page, `scene:${sceneId}`).getByText('REVISION').waitFor();
});

test('a character is created with its picture and traits, then gets a relationship', async () => {
  const project = seed('Cast');
  const other = await app.program.ipc<{ id: string }>('create_character', {
    projectId: project.id,
    name: 'Bea',
  });
  const page = await openViews(project.id);
  await page.getByTitle('Add character').click();
  let dialog = page.getByRole('dialog', { name: 'New Character' });
  await dialog.getByLabel('Name *').fill(' Ann ');
  await dialog.getByLabel('Role').selectOption('Protagonist');
  await upload(page, 'ann.png');
  await dialog.getByRole('tab', { name: 'Personality' }).click();
  const trait = dialog.getByPlaceholder('Type a trait and press Enter');
  for (const t of ['brave', 'brave', 'stubborn']) {
    await trait.fill(t);
    await trait.press('Enter');
  }
  await dialog.getByRole('button', { name: 'Create Character' }).click();
  await dialog.waitFor({ state: 'detached' });

  const list = await app.program.ipc<
    { id: string; name: string; role: string; traits: string[]; avatar_url: string }[]
  >('list_characters', { projectId: project.id });
  const ann = list.find((c) => c.name === 'Ann')!;
  expect(list).toHaveLength(2);
  expect(ann).toMatchObject({ role: 'Protagonist', traits: ['brave', 'stubborn'] });
  expect(existsSync(storedFile(ann.avatar_url))).toBe(true);

  await page.getByTestId('character-list').getByText('Ann').click();
  dialog = page.getByRole('dialog', { name: 'Edit Character' });
  await dialog.getByRole('tab', { name: 'Relationships' }).click();
  await dialog.getByText('No relationships yet. Add connections between characters.').waitFor();
  await dialog.getByRole('button', { name: '+ Add Relationship' }).click();
  await dialog.getByLabel('Character', { exact: true }).selectOption({ label: 'Bea' });
  await dialog.getByLabel('Relationship Type').selectOption('Mentor');
  await dialog.getByPlaceholder('Describe the relationship...').fill('Teaches her the trade');
  await dialog.getByRole('button', { name: 'Add', exact: true }).click();
  await dialog.getByTestId('relationship').getByText('MENTOR').waitFor();
  await app.screenshot(page, 'character-relationships');
  const relationships = await app.program.ipc<{ target_character_id: string; type: string }[]>(
    'list_character_relationships',
    { characterId: ann.id },
  );
  expect(relationships).toMatchObject([{ target_character_id: other.id, type: 'Mentor' }]);
  await dialog.getByRole('button', { name: 'Cancel' }).click();
});

test('a place is created, edited and deleted after confirming', async () => {
  const project = seed('Places');
  const page = await openViews(project.id);
  const panel = page.getByTestId('place-list');
  await panel.getByText('No places yet').waitFor();
  await panel.getByRole('button', { name: '+ Add your first place' }).click();
  let dialog = page.getByRole('dialog', { name: 'New Place' });
  await dialog.getByLabel('Name *').fill('Harbour');
  // The picker's own checks: a text file is refused under the picture and
  // nothing is written; the dialog's footer stays clear.
  await page
    .getByTestId('image-uploader-input')
    .setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('x') });
  await dialog.getByText('Please select an image file').waitFor();
  expect(existsSync(path.join(app.program.dataDir, 'uploads', project.id))).toBe(false);
  await dialog.getByLabel('Atmosphere').fill('  salty ');
  await dialog.getByRole('button', { name: 'Create Place' }).click();
  await dialog.waitFor({ state: 'detached' });
  await panel.getByText('1 place').waitFor();

  await panel.getByText('Harbour').click();
  dialog = page.getByRole('dialog', { name: 'Edit Place' });
  await expect.poll(() => dialog.getByLabel('Atmosphere').inputValue()).toBe('salty');
  await dialog.getByLabel('Atmosphere').fill('');
  await dialog.getByRole('button', { name: 'Save Changes' }).click();
  await dialog.waitFor({ state: 'detached' });
  expect(app.program.sql(`SELECT name, atmosphere IS NULL FROM places;`).trim()).toBe('Harbour|1');

  await panel.getByText('Harbour').click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Delete' }).click();
  await page.getByRole('menuitem', { name: 'Confirm Delete' }).click();
  await panel.getByText('0 places').waitFor();
  expect(app.program.sql(`SELECT COUNT(*) FROM places;`).trim()).toBe('0');
});

test('the story tree creates inline, reorders and moves by dragging, and drags records out', async () => {
  const project = seed('Tree');
  const [chapterA, chapterB] = project.books[0].chapters.map((c) => c.id);
  const [a, b, c] = project.sceneIds;
  const page = await openViews(project.id);

  await page.getByTitle('Add book').click();
  await page.getByPlaceholder('New book...').fill('  Book Two ');
  await page.getByPlaceholder('New book...').press('Enter');
  await page.getByTestId('story-tree').getByText('Book Two').waitFor();

  // c onto the upper half of a: c, a, b.
  const target = treeRow(page, `scene:${a}`);
  const box = (await target.boundingBox())!;
  await treeRow(page, `scene:${c}`).dragTo(target, { targetPosition: { x: 20, y: 2 } });
  await expect
    .poll(() =>
      app.program.sql(`SELECT id FROM scenes WHERE chapter_id = '${chapterA}' ORDER BY sequence;`),
    )
    .toBe(`${c}\n${a}\n${b}\n`);
  expect(box.height).toBeGreaterThan(4);

  // b onto chapter B's row: it moves there.
  await treeRow(page, `scene:${b}`).dragTo(treeRow(page, `chapter:${chapterB}`));
  await expect
    .poll(() => app.program.sql(`SELECT chapter_id FROM scenes WHERE id = '${b}';`).trim())
    .toBe(chapterB);

  // A chapter dragged out onto the canvas carries its payload.
  await treeRow(page, `chapter:${chapterA}`).dragTo(page.getByTestId('drop-zone'));
  await page.getByTestId('events').getByText(`dropped chapter:${chapterA}`).waitFor();
  await page.getByTestId('character-list').waitFor();
  await app.screenshot(page, 'story-tree');
});
