// The revision history through the real program: the side panel and the
// revision panel are built into a small test-only bundle, injected into a page
// of the program's own origin, and driven as an author would.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { beforeAll, expect, test } from 'vitest';
import { build } from 'vite';
import react from '@vitejs/plugin-react';
import { setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();
const uiRoot = path.resolve(fileURLToPath(new URL('.', import.meta.url)), '..');
let bundle = '';
let styles = '';

beforeAll(async () => {
  // The test runner's own NODE_ENV would select React's development JSX runtime.
  const runnerEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  const output = await build({
    mode: 'production',
    root: uiRoot,
    configFile: false,
    logLevel: 'warn',
    plugins: [react()],
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: false,
      cssCodeSplit: false,
      lib: {
        entry: path.join(uiRoot, 'e2e/mounts/sidePanelMount.tsx'),
        formats: ['iife'],
        name: 'sidePanelMount',
        fileName: () => 'mount.js',
      },
    },
  });
  process.env.NODE_ENV = runnerEnv;
  const outputs = (Array.isArray(output) ? output : [output]) as {
    output: { type: string; fileName: string; code?: string; source?: string | Uint8Array }[];
  }[];
  for (const item of outputs.flatMap((o) => o.output)) {
    if (item.type === 'chunk' && item.code) bundle += item.code;
    if (item.type === 'asset' && item.fileName.endsWith('.css')) styles += String(item.source);
  }
  expect(bundle).not.toBe('');
}, 120_000);

test('a snapshot is listed and restoring it brings back its text with a restore point', async () => {
  const project = seedProject(app.program, 'Harbour', [
    {
      title: 'Book',
      chapters: [
        { title: 'Arrival', scenes: [{ title: 'Dock', content: '<p>First draft words</p>' }] },
      ],
    },
  ]);
  const sceneId = project.sceneIds[0];
  const page = await app.blank();
  await page.goto(`${app.program.baseUrl}e2e-mount`);
  await page.addStyleTag({ content: styles });
  await page.addScriptTag({ content: bundle });
  await page.evaluate(([p, s]) => window.mountSidePanel!(p, s), [project.id, sceneId]);

  await page.getByText(/^Arrival · \d+w · Scene 1 of 1$/).waitFor();
  await page.getByRole('button', { name: /^Revisions/i }).click();
  await page.getByText('No revisions yet.', { exact: false }).waitFor();

  await page.getByRole('button', { name: 'Save Snapshot' }).click();
  await page.getByPlaceholder('Snapshot name (optional)').fill('  Opening draft ');
  await page.getByPlaceholder('Snapshot name (optional)').press('Enter');
  await page.getByRole('button', { name: /Opening draft/ }).waitFor();

  // The scene moves on after the snapshot.
  await app.program.ipc('update_scene', {
    id: sceneId,
    title: 'Dock (rewritten)',
    content: '<p>A much longer second draft of it</p>',
  });

  await page.getByRole('button', { name: /Opening draft/ }).click();
  await page.getByRole('button', { name: /^Before restore/ }).waitFor();
  await expect
    .poll(() => page.getByTestId('editor-text').textContent())
    .toBe('<p>First draft words</p>');
  expect(await page.getByTestId('editor-title').textContent()).toBe('Dock');

  const entries = await page.locator('.rhp-entry').allTextContents();
  expect(entries[0]).toMatch(/^Before restore\+4Just now · 7 words$/);
  expect(entries[1]).toMatch(/^Opening draftJust now · 3 words$/);
  const stored = await app.program.ipc<{ title: string; content: string }>('get_scene', {
    sceneId,
  });
  expect(stored).toMatchObject({ title: 'Dock', content: '<p>First draft words</p>' });
  await app.screenshot(page, 'revisions');
  expect(page.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
});

test('in write mode a restore keeps the words typed just before it in its restore point', async () => {
  const project = seedProject(app.program, 'Saltmarsh', [
    {
      title: 'Book',
      chapters: [{ title: 'Tide', scenes: [{ title: 'Flats', content: '<p>Mud.</p>' }] }],
    },
  ]);
  const [flats] = project.sceneIds;
  const page = await app.open(`/projects/${project.id}?mode=write&scene=${flats}`);
  const editor = page.locator('.scene-editor .ProseMirror');
  await expect.poll(() => editor.textContent()).toBe('Mud.');

  await page.getByRole('button', { name: /^Revisions/i }).click();
  await page.getByRole('button', { name: 'Save Snapshot' }).click();
  await page.getByPlaceholder('Snapshot name (optional)').fill('Bare');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByRole('button', { name: /^Bare/ }).waitFor();

  // Typed and restored at once, long before the autosave's timer.
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(' Herons wading.');
  await page.getByRole('button', { name: /^Bare/ }).click();
  await expect.poll(() => editor.textContent()).toBe('Mud.');
  const restorePoint = page.getByRole('button', { name: /^Before restore/ });
  await restorePoint.waitFor();
  expect(await restorePoint.textContent()).toContain('3 words');

  // The restore point gives the typed words back.
  await restorePoint.click();
  await expect.poll(() => editor.textContent()).toBe('Mud. Herons wading.');
  await expect.poll(() => page.locator('.rhp-entry').count()).toBe(3);
  await expect
    .poll(() => app.program.sql(`SELECT content FROM scenes WHERE id = '${flats}';`).trim(), {
      timeout: 8000,
    })
    .toBe('<p>Mud. Herons wading.</p>');
  await app.screenshot(page, 'write-mode-restore');
});
