// EPUB export of a 300,000-word book (60 chapters of 5 scenes of 1,000 words),
// from the click on Export to the file on disk, against the floor of JSZip
// deflating the very same files in the same browser.
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import JSZip from 'jszip';
import { expect, test } from 'vitest';
import { setupApp } from '../../ui/e2e/harness';
import { seedProject, type SeedChapter } from '../../ui/e2e/seed';
import { interleaved, median, printRatio } from './measure';

const CHAPTERS = 60;
const SCENES = 5;
const WORDS = 1000;
const ROUNDS = 7;
// The export's own spans on the page's timeline (see ui/export/exportTimeline.ts).
const STEP_PREFIX = 'vesprel:export:';
const STEPS = ['data', 'fonts', 'images', 'sections', 'sanitise', 'xhtml', 'zip', 'write'];

const vocabulary =
  'the harbour lay quiet under a grey sky while gulls turned above nets and ropes ' +
  'she walked along the quay counting boats that had not come back before the storm';

function sceneHtml(seed: number): string {
  const words = vocabulary.split(' ');
  const paragraphs: string[] = [];
  let count = 0;
  let n = seed;
  while (count < WORDS) {
    const length = Math.min(60 + (n % 70), WORDS - count);
    const text: string[] = [];
    for (let i = 0; i < length; i++) {
      n = (n * 1103515245 + 12345) % 2147483648;
      text.push(words[n % words.length]);
    }
    text[0] = text[0][0].toUpperCase() + text[0].slice(1);
    if (length > 10) text[4] = `<em>${text[4]}</em>`;
    paragraphs.push(`<p>${text.join(' ')}.</p>`);
    count += length;
  }
  return paragraphs.join('');
}

const app = setupApp();

test('EPUB export of 300,000 words against JSZip deflating the same files', async () => {
  const chapters: SeedChapter[] = Array.from({ length: CHAPTERS }, (_c, c) => ({
    title: `Chapter ${c + 1}`,
    scenes: Array.from({ length: SCENES }, (_s, s) => ({
      title: `Scene ${s + 1}`,
      content: sceneHtml(c * SCENES + s + 1),
    })),
  }));
  const project = seedProject(app.program, 'Long Book', [{ title: 'Long Book', chapters }]);
  const bookId = project.books[0].id;
  const file = path.join(app.program.saveDir, 'Long_Book.epub');

  const page = await app.open(`/projects/${project.id}`);
  await page.getByRole('heading', { name: 'Long Book' }).first().waitFor();
  await page.evaluate(
    ([key]) =>
      localStorage.setItem(
        key,
        JSON.stringify({
          fontFamily: 'Lora',
          chapterHeaderFontFamily: 'Cinzel',
        }),
      ),
    [`finalize-layout:${project.id}:${bookId}`],
  );
  await page.addScriptTag({
    path: path.join(
      path.dirname(createRequire(import.meta.url).resolve('jszip/package.json')),
      'dist/jszip.min.js',
    ),
  });

  await page.getByRole('button', { name: 'Export book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Book' });
  await dialog.getByRole('button', { name: /^EPUB/ }).click();
  const done = dialog.getByText('Exported as EPUB successfully!');

  const splits: Record<string, number>[] = [];
  const ours = async () => {
    // The last round's message clears itself; wait for that, outside the span.
    await done.waitFor({ state: 'hidden', timeout: 10_000 });
    rmSync(file, { force: true });
    // The span is taken in the page, from the click's own time stamp to the moment
    // the success message is in the document: the driver's polling for the message
    // (every 500 ms after the first few tries) would otherwise round it up.
    await page.evaluate((message) => {
      performance.clearMeasures();
      const w = window as unknown as { exportSpan: Promise<number> };
      w.exportSpan = new Promise((resolve) => {
        let clicked = 0;
        document.addEventListener('click', (event) => (clicked = event.timeStamp), {
          capture: true,
          once: true,
        });
        const dialog = document.querySelector('[role="dialog"]')!;
        const observer = new MutationObserver(() => {
          if (!dialog.textContent?.includes(message)) return;
          observer.disconnect();
          resolve(performance.now() - clicked);
        });
        observer.observe(dialog, {
          childList: true,
          subtree: true,
          characterData: true,
        });
      });
    }, 'Exported as EPUB successfully!');
    await dialog.getByRole('button', { name: 'Export', exact: true }).click();
    const ms = await page.evaluate(
      () => (window as unknown as { exportSpan: Promise<number> }).exportSpan,
    );
    expect(existsSync(file)).toBe(true);
    splits.push(
      await page.evaluate((prefix) => {
        const sums: Record<string, number> = {};
        for (const entry of performance.getEntriesByType('measure')) {
          if (!entry.name.startsWith(prefix)) continue;
          const step = entry.name.slice(prefix.length);
          sums[step] = (sums[step] ?? 0) + entry.duration;
        }
        return sums;
      }, STEP_PREFIX),
    );
    splits[splits.length - 1].total = ms;
    return ms;
  };

  // The floor's input: every file of one export, handed to the page once.
  await ours();
  const exported = await JSZip.loadAsync(readFileSync(file));
  const files = await Promise.all(
    Object.values(exported.files)
      .filter((entry) => !entry.dir)
      .map(async (entry) => ({
        name: entry.name,
        base64: await entry.async('base64'),
      })),
  );
  const words = files
    .filter((f) => f.name.endsWith('.xhtml'))
    .reduce((sum, f) => sum + Buffer.from(f.base64, 'base64').length, 0);
  console.log(`EPUB of ${files.length} files, ${(words / 1e6).toFixed(2)} MB of XHTML`);
  await page.evaluate((list) => {
    const decode = (b64: string) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    (window as unknown as { floorFiles: unknown }).floorFiles = list.map((f) => ({
      name: f.name,
      bytes: decode(f.base64),
    }));
  }, files);

  const floor = () =>
    page.evaluate(async () => {
      type Zip = {
        file(name: string, data: Uint8Array): void;
        generateAsync(options: object): Promise<Uint8Array>;
      };
      const w = window as unknown as {
        JSZip: new () => Zip;
        floorFiles: { name: string; bytes: Uint8Array }[];
      };
      const start = performance.now();
      const zip = new w.JSZip();
      for (const f of w.floorFiles) zip.file(f.name, f.bytes);
      await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
      return performance.now() - start;
    });

  const ratio = await interleaved('EPUB export, 300,000 words', 3, ROUNDS, ours, floor);
  printRatio(ratio);
  console.log(
    `Rounds (ms): ours ${ratio.oursMs.map(Math.round).join(' ')}; ` +
      `floor ${ratio.floorMs.map(Math.round).join(' ')}`,
  );
  // Median of each step over the measured rounds (the warm-up round left out);
  // steps run side by side (the fonts with the rest) do not add up to the total.
  const measured = splits.slice(1);
  console.log(
    'EPUB export time split (median ms): ' +
      [...STEPS, 'total']
        .map((step) => `${step} ${median(measured.map((s) => s[step] ?? 0)).toFixed(0)}`)
        .join(', '),
  );
});
