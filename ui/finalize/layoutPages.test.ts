import { describe, expect, test } from 'vitest';
import { defaultLayout, type LayoutSettings } from '../export/layout';
import { layoutPages, type CutScenes } from './layoutPages';
import type { Measurer } from './measurer';
import { book, fakeMeasurer, words } from './paginateStandIns';
import type { PaginationResult, PrintPage } from './printPages';

describe('what reaches the measuring box', () => {
  const noFront = {
    ...defaultLayout(),
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showTableOfContents: false,
  };

  test('scene script and handlers never reach it, and the pages carry none', async () => {
    const measured: string[] = [];
    const inner = fakeMeasurer(noFront);
    const watching: Measurer = {
      overflows: (html) => (measured.push(html), inner.overflows(html)),
      height: (html) => (measured.push(html), inner.height(html)),
      dispose() {},
    };
    const hostile = [
      `<p>Calm <img src="x" onerror="alert(1)"> sea ${words(400)}</p>`,
      '<img src="y" onerror="alert(2)"><script>alert(3)</script>',
      `<p onclick="alert(4)">Shore <a href="javascript:alert(5)">link</a></p>`,
      `<script>${words(30)}</script><svg onload="alert(6)"><text>mark</text></svg>`,
    ];
    const { pages } = await layoutPages(
      book([{ title: 'One', scenes: hostile }]),
      noFront,
      watching,
      'Book',
    );
    const everything = [...measured, ...pages.map((p) => p.htmlContent ?? '')].join('\n');
    expect(measured.length).toBeGreaterThan(0);
    expect(everything).not.toMatch(/onerror|onclick|onload|<script|javascript:/);
    expect(everything).toContain('Calm <img src="x"> sea');
  });
  test.each([
    ['scenes on new pages', { sceneStartsNewPage: true }],
    ['scenes run on', { sceneStartsNewPage: false }],
  ])(
    'with %s, pages are measured as they filled: the separator is shown, never measured',
    async (_name, scenes) => {
      const layout = { ...noFront, ...scenes };
      const measured: string[] = [];
      const inner = fakeMeasurer(layout);
      const watching: Measurer = {
        overflows: (html) => (measured.push(html), inner.overflows(html)),
        height: (html) => (measured.push(html), inner.height(html)),
        dispose() {},
      };
      const scene = `<p>${words(120)}</p><p>${words(40)}</p><p>${words(90)}</p>`;
      const { pages } = await layoutPages(
        book([{ title: 'One', scenes: [scene, scene, scene] }]),
        layout,
        watching,
        'Book',
      );
      expect(pages.some((p) => p.htmlContent?.includes('scene-separator'))).toBe(true);
      expect(measured.filter((html) => html.includes('scene-separator'))).toEqual([]);
    },
  );
});

describe('a run that gives the page turns', () => {
  test('its parts lead up to the same pages as one uninterrupted run', async () => {
    const layout = { ...defaultLayout(), chapterHeaderOwnPage: false };
    const data = book(
      Array.from({ length: 6 }, (_, c) => ({
        title: `Chapter ${c + 1}`,
        scenes: [`<p>${words(200)}</p><p>${words(60)}</p>`, `<p>${words(300)}</p>`],
      })),
    );
    const whole = await layoutPages(data, layout, fakeMeasurer(layout), 'Book');
    const parts: PaginationResult[] = [];
    let pauses = 0;
    const inTurns = await layoutPages(data, layout, fakeMeasurer(layout), 'Book', {
      aborted: () => false,
      due: () => true,
      pause: async () => void pauses++,
      progress: (count, partial) => {
        parts.push(partial());
        expect(parts[parts.length - 1].pages).toHaveLength(count);
      },
    });
    expect(inTurns).toEqual(whole);
    expect(pauses).toBeGreaterThan(6);
    expect(parts).toHaveLength(pauses);
    // Each part is the start of the book as it ends up, numbered as it ends up; only
    // the contents still miss the chapters to come.
    const withoutEntries = (pages: PrintPage[]) => pages.map((p) => ({ ...p, tocEntries: [] }));
    for (const part of parts) {
      expect(withoutEntries(part.pages)).toEqual(
        withoutEntries(whole.pages.slice(0, part.pages.length)),
      );
      for (const [id, page] of Object.entries(part.chapterPageMap))
        expect(whole.chapterPageMap[id]).toBe(page);
    }
    expect(parts[parts.length - 1].pages.length).toBeGreaterThan(whole.pages.length / 2);
  });
});

describe('scenes cut in an earlier run', () => {
  test('give the pages a fresh run gives, after a change of layout or of a scene', async () => {
    const data = book([
      { title: 'One', scenes: [`<p>${words(300)}</p><p>${words(80)}</p>`, `<p>${words(200)}</p>`] },
      { title: 'Two', scenes: [`<p>${words(150)}</p>`, null, `<p>${words(90)}</p>`] },
    ]);
    const cut: CutScenes = new WeakMap();
    const both = async (layout: LayoutSettings) => {
      const kept = await layoutPages(data, layout, fakeMeasurer(layout), 'Book', undefined, cut);
      expect(kept).toEqual(await layoutPages(data, layout, fakeMeasurer(layout), 'Book'));
      return kept;
    };
    const dressed = await both({ ...defaultLayout(), showDropCap: true });
    expect(dressed.pages.some((p) => p.htmlContent?.includes('chapter-first-para'))).toBe(true);
    const plain = await both(defaultLayout());
    expect(plain.pages.some((p) => p.htmlContent?.includes('chapter-first-para'))).toBe(false);
    data.chapters[0].scenes[1].content = `<p>${words(40, 'changed')}</p>`;
    expect(JSON.stringify((await both(defaultLayout())).pages)).toContain('changed');
    data.chapters[1].scenes.reverse();
    await both(defaultLayout());
  });
});
