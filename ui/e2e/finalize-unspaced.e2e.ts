// The print preview's pages of text with no space to cut at, laid out by the real
// engine: Japanese and Chinese, whose lines break between letters, and a Latin word
// longer than a page. Each goes on over pages within the text area, cut where a
// line ends and never inside a letter, and not one letter is lost.
import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { readEachSpread } from './printPages';
import { seedProject } from './seed';

const app = setupApp();

// A kana written as a letter and its combining mark (か and ゙), which no cut may part.
const japanese = (n: number) =>
  Array.from({ length: n }, (_, i) => '吾輩は猫である。名前はまだ無い。か\u3099'[i % 18]).join('');
const chinese = (n: number) =>
  Array.from({ length: n }, (_, i) => '天地玄黃宇宙洪荒日月盈昃辰宿列張'[i % 16]).join('');
const latin = (n: number) =>
  Array.from(
    { length: n },
    (_, i) => 'the harbour light over the grey water'.split(' ')[i % 7],
  ).join(' ');

const chapters = [
  { title: 'Cat', content: `<p>${japanese(4000)}</p>` },
  { title: 'Low', content: `<p>${latin(260)}</p><p>${chinese(1500)}</p>` },
  { title: 'Word', content: `<p>${'x'.repeat(9000)}</p>` },
];

interface ShownPage {
  text: string;
  html: string;
  /** How far its text reaches below the text area, in pixels (0 or less within it). */
  over: number;
}

test('text with no space to cut at goes on over pages, cut at line ends, every letter kept', async () => {
  const project = seedProject(app.program, 'Unspaced', [
    {
      title: 'Unspaced',
      chapters: chapters.map(({ title, content }) => ({ title, scenes: [{ title, content }] })),
    },
  ]);
  await app.program.ipc('save_book_layout_settings', {
    bookId: project.books[0].id,
    layoutSettings: { fontFamily: 'Georgia', chapterHeaderFontFamily: 'Georgia' },
    coverImageUrl: null,
  });
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  await page.getByTestId('print-page').first().waitFor({ timeout: 30_000 });
  await expect.poll(() => page.locator('.spread-viewer__calculating').count()).toBe(0);
  const label = page.locator('.spread-viewer__field');
  const total = Number(/of (\d+)/.exec((await label.textContent()) ?? '')?.[1]);
  const shown: ShownPage[] = (
    await readEachSpread(page, total, () =>
      page.locator('[data-page-type=content] .finalize-content').evaluateAll((all) =>
        all.map((el) => {
          const body = el.parentElement as HTMLElement;
          return JSON.stringify({
            text: el.textContent ?? '',
            html: el.innerHTML,
            over: (el as HTMLElement).offsetHeight - body.clientHeight,
          });
        }),
      ),
    )
  ).map((json) => JSON.parse(json));

  const text = (html: string) => html.replace(/<[^>]*>/g, '');
  expect(shown.map((p) => p.text).join('')).toBe(chapters.map((c) => text(c.content)).join(''));
  const named = (p: ShownPage) => `${p.text.slice(0, 12)}…${p.text.slice(-12)} (${p.over} px)`;
  expect(shown.filter((p) => p.over > 0).map(named)).toEqual([]);
  // Never inside a letter, nor where no line may break (before a full stop).
  expect(shown.filter((p) => /^[\u3099。]/.test(p.text)).map(named)).toEqual([]);
  // Each text goes on over pages, the Chinese from the page the Latin ends on.
  expect(shown.filter((p) => /\p{Script=Hiragana}/u.test(p.text)).length).toBeGreaterThan(2);
  expect(shown.filter((p) => /^x+$/.test(p.text)).length).toBeGreaterThan(2);
  const low = shown.findIndex((p) => p.text.startsWith('the harbour'));
  expect(shown[low].text).toContain('天地玄黃');
  // Cut where a line ends: every page of text without spaces but a chapter's last
  // is short of a line (22 px at the default size) only by the tolerance. (Where
  // spaces are, the paginator's box, half a pixel narrower, may break lines apart.)
  const lastOfChapter = [low - 1, shown.findIndex((p) => p.text.startsWith('x')) - 1];
  const loose = shown.filter(
    (p, i) =>
      i < shown.length - 1 &&
      !lastOfChapter.includes(i) &&
      !p.text.includes(' ') &&
      p.over <= -(22 + 2 + 1),
  );
  expect(loose.map(named)).toEqual([]);
}, 120_000);
