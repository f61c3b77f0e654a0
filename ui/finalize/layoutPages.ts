// The whole pagination over a measurer: the front matter, each chapter's opener and
// its text cut into pages, the back matter, then the contents put in place. A run
// that gives the page turns pauses between blocks and reports the pages so far.
import type { ExportData } from '../shell/records';
import {
  generatedCopyrightText,
  isBlankMatterText,
  type ChapterOverride,
  type LayoutSettings,
} from '../export/layout';
import { inlineChapterHeaderHtml } from './chapterHeading';
import { justifyGaps, padBlock, paddingAddsExactly } from './justify';
import {
  BACK_TEXT,
  contentsBlock,
  COPYRIGHT_LINE,
  FRONT_TEXT,
  MATTER_PAGE_TITLES,
} from './matterPages';
import type { Measurer } from './measurer';
import { pageMetrics } from './pageMetrics';
import type { PaginationResult, PrintPage } from './printPages';
import { sanitizeHtml } from './sanitizeHtml';
import { splitSceneBlocks, type Block } from './sceneBlocks';
import { guessWordCut, splitBlockAtWord } from './wordCut';

export interface LayoutRun {
  aborted(): boolean;
  /** True when the run has held the thread for its time slice. */
  due(): boolean;
  /** Gives the event loop a turn and starts a new time slice. */
  pause(): Promise<void>;
  /**
   * Told, before each pause, how many pages there are so far with the contents in
   * place, and how to have them: copying a long book's pages at every pause would
   * leave the page's memory to clear more often than it shows them.
   */
  progress?(pageCount: number, partial: () => PaginationResult): void;
}

const UNINTERRUPTED: LayoutRun = {
  aborted: () => false,
  due: () => false,
  pause: () => Promise.resolve(),
};

/** The whole pagination over a measurer; see `paginate` for the page's own run. */
export async function layoutPages(
  data: ExportData,
  layout: LayoutSettings,
  measurer: Measurer,
  bookTitle: string,
  run: LayoutRun = UNINTERRUPTED,
): Promise<PaginationResult> {
  const m = pageMetrics(layout);
  const H = m.contentHeight;
  const pages: PrintPage[] = [];
  const chapterPageMap: Record<string, number> = {};
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, string>;
  const overrides = (layout.chapterOverrides ?? {}) as Record<string, ChapterOverride>;
  let n = 1;

  const base = (type: string, extra: Partial<PrintPage> = {}): PrintPage => ({
    type,
    chapterId: '',
    chapterTitle: '',
    pageNumber: 0,
    ...extra,
  });
  const matter = (id: string, extra: Partial<PrintPage> = {}): PrintPage => {
    const page = base(id, { chapterTitle: MATTER_PAGE_TITLES[id] ?? '', ...extra });
    if (flags[id] !== undefined) page.outputFlag = flags[id];
    return page;
  };
  const add = (page: PrintPage) => {
    page.pageNumber = n++;
    pages.push(page);
  };
  const placeRight = (page: PrintPage, blankAfter = false) => {
    if (n % 2 === 0) add(base('blank'));
    add(page);
    if (blankAfter) add(base('blank'));
  };
  const text = (key: string) => String(layout[key] ?? '').trim();
  const present = (switchKey: string, textKey: string) =>
    layout[switchKey] === true && !isBlankMatterText(layout[textKey]);

  for (const id of layout.frontMatterOrder ?? []) {
    if (id === 'cover') {
      if (layout.showCover && layout.coverImageUrl)
        placeRight(matter('cover', { coverImageUrl: layout.coverImageUrl }), true);
    } else if (id === 'half-title') {
      if (layout.showHalfTitle) placeRight(matter('half-title', { bookTitle }), true);
    } else if (id === 'title-page') {
      if (layout.showTitlePage)
        placeRight(matter('title-page', { bookTitle, authorName: layout.authorName || '' }));
    } else if (id === 'copyright') {
      if (layout.showCopyrightPage) {
        const own = !isBlankMatterText(layout.copyrightText);
        add(
          matter('copyright', {
            matterText: own
              ? text('copyrightText')
              : generatedCopyrightText(String(layout.authorName ?? ''), COPYRIGHT_LINE),
          }),
        );
      }
    } else if (FRONT_TEXT[id]) {
      const [switchKey, textKey, blankAfter] = FRONT_TEXT[id];
      if (present(switchKey, textKey)) {
        const extra: Partial<PrintPage> = { matterText: text(textKey) };
        if (id === 'epigraph') extra.authorName = String(layout.epigraphAttribution ?? '');
        placeRight(matter(id, extra), blankAfter);
      }
    }
  }
  const frontCount = pages.length;
  const frontEnd = n;

  // The contents go after the front matter once the chapters' first pages are known,
  // moving every later page on by the pages they take.
  const hasContents = () => !!layout.showTableOfContents && data.chapters.length > 0;
  const withContents = (): PaginationResult => {
    if (!hasContents()) {
      return { pages: [...pages], chapterPageMap: { ...chapterPageMap } };
    }
    const { tocPages, lead, inserted } = contentsBlock(data.chapters.length, frontEnd);
    const map: Record<string, number> = {};
    for (const id of Object.keys(chapterPageMap)) map[id] = chapterPageMap[id] + inserted;
    const entries = data.chapters
      .filter((c) => map[c.id] !== undefined)
      .map((c) => ({ title: c.title, pageNumber: map[c.id] }));
    const block: PrintPage[] = [];
    let number = frontEnd;
    if (lead) block.push({ ...base('blank'), pageNumber: number++ });
    for (let k = 0; k < tocPages; k++) {
      block.push({
        ...matter('toc', { tocEntries: entries.slice(k * 25, k * 25 + 25) }),
        pageNumber: number++,
      });
    }
    while (block.length < inserted) block.push({ ...base('blank'), pageNumber: number++ });
    const later = pages
      .slice(frontCount)
      .map((page) => ({ ...page, pageNumber: page.pageNumber + inserted }));
    return { pages: [...pages.slice(0, frontCount), ...block, ...later], chapterPageMap: map };
  };
  const breathe = async () => {
    if (run.progress) {
      const contents = hasContents() ? contentsBlock(data.chapters.length, frontEnd).inserted : 0;
      run.progress(pages.length + contents, withContents);
    }
    await run.pause();
  };

  const sep = m.separatorHeight;
  const spacer = layout.sectionSeparator !== 'none' ? `<div style="height:${sep}px"></div>` : '';
  const separatorBlock = `<div class="scene-separator" style="height:${sep}px;display:flex;align-items:center;justify-content:center;"></div>`;
  const markFirst = layout.showDropCap || layout.firstLineSmallCaps;

  for (const chapter of data.chapters) {
    if (run.aborted()) break;
    if (run.due()) await breathe();
    const o = overrides[chapter.id] ?? {};
    const chapterFields = {
      chapterId: chapter.id,
      chapterTitle: chapter.title,
      forceHidePageNumber: !!o.hidePageNumbers,
      forceHideRunningHeader: !!o.hideRunningHeaders,
    };
    if (layout.chapterHeaderOwnPage && layout.chapterStart === 'right' && n % 2 === 0) {
      add(base('blank', { chapterId: chapter.id, chapterTitle: chapter.title }));
    }
    if (!o.excludeFromTOC) chapterPageMap[chapter.id] = n;
    let header = '';
    if (layout.chapterHeaderOwnPage) {
      if (!o.hideChapterHeading)
        add(
          base('chapter-title', { ...chapterFields, chapterImageUrl: chapter.image_url ?? null }),
        );
    } else if (!o.hideChapterHeading) {
      header = inlineChapterHeaderHtml(chapter.title, layout, chapter.image_url ?? null);
    }

    const blocks: Block[] = [];
    for (const [index, scene] of chapter.scenes.entries()) {
      // A long chapter's text is cleaned and cut a scene at a time between slices.
      if (run.due()) await breathe();
      if (scene.content) blocks.push(...splitSceneBlocks(scene.content, index > 0, sanitizeHtml));
    }
    if (markFirst) {
      const first = blocks.find((b) => !b.pageBreak);
      if (first && /^<p(?=[\s>])/.test(first.html)) {
        first.html = first.html.replace(/^<p/, '<p class="chapter-first-para"');
      }
    }
    if (blocks.length === 0) continue;

    let measured = '';
    let placed: string[] = [];
    let starts: number[] = [];
    let firstPageToCome = true;
    const prefix = () => (header && firstPageToCome ? header : '');
    const contentPage = (html: string, breaks: number[], inline: boolean) => {
      const page = base('content', {
        ...chapterFields,
        htmlContent: html,
        inlineChapterHeader: inline,
      });
      if (breaks.length) page.sceneBreakIndices = breaks;
      add(page);
      firstPageToCome = false;
    };
    const startEmpty = () => {
      measured = '';
      placed = [];
      starts = [];
    };
    const finishPage = () => {
      const pre = prefix();
      if (placed.length === 0 && !pre) return;
      const assemble = (shares: number[]) =>
        pre +
        placed
          .map(
            (b, i) =>
              (starts.includes(i) && layout.sectionSeparator !== 'none' ? separatorBlock : '') +
              padBlock(b, shares[i] ?? 0),
          )
          .join('');
      let html = assemble([]);
      if (placed.length >= 2) {
        const shares = justifyGaps(placed.length, H, m.tolerance, measurer.height(html));
        if (shares.length) {
          const padded = assemble(shares);
          const exact = measurer.exactHeight?.() ?? null;
          const fits =
            exact !== null && placed.slice(0, shares.length).every(paddingAddsExactly)
              ? exact + shares.reduce((sum, px) => sum + px, 0) <= H - m.tolerance
              : !measurer.overflows(padded);
          if (fits) html = padded;
        }
      }
      contentPage(html, starts, !!pre);
      startEmpty();
    };

    if (header) {
      if (measurer.height(header) >= H) {
        contentPage(header, [], true);
      } else {
        measured = header;
      }
    }

    const queue = blocks.map((b) => ({ ...b }));
    for (let i = 0; i < queue.length; i++) {
      if (run.aborted()) break;
      if (run.due()) await breathe();
      const block = queue[i];
      if (block.pageBreak) {
        finishPage();
        continue;
      }
      if (block.sceneBreak && layout.sceneStartsNewPage && placed.length > 0) {
        finishPage();
        starts = [0];
        measured = spacer;
        block.sceneBreak = false;
      }
      const breakHere = block.sceneBreak && placed.length > 0;
      const trial = measured + (breakHere ? spacer : '') + block.html;
      if (!measurer.overflows(trial)) {
        if (breakHere) starts.push(placed.length);
        placed.push(block.html);
        measured = trial;
        continue;
      }
      if (placed.length > 0) {
        const above = measured + (breakHere ? spacer : '');
        // Read while the box still holds the trial, before the free height is measured.
        const guess = guessWordCut(measurer, block.html, H, above);
        const free = H - measurer.height(measured);
        if (free >= m.lineHeight) {
          const { first, rest } = splitBlockAtWord(measurer, block.html, H, above, guess);
          if (first) {
            if (breakHere) starts.push(placed.length);
            placed.push(first);
          }
          finishPage();
          if (rest !== null) {
            queue[i] = { html: rest, sceneBreak: false, pageBreak: false };
            i--;
          }
        } else {
          finishPage();
          i--;
        }
        continue;
      }
      // An empty page: the block goes below the heading (and separator) or is cut.
      const pre = prefix();
      const lead = starts.includes(0) ? spacer : '';
      const guess = guessWordCut(measurer, block.html, H, pre + lead);
      const { first, rest } = splitBlockAtWord(measurer, block.html, H, pre + lead, guess);
      if (first) {
        const sepHtml =
          starts.includes(0) && layout.sectionSeparator !== 'none' ? separatorBlock : '';
        contentPage(pre + sepHtml + first, starts.includes(0) ? [0] : [], !!pre);
        startEmpty();
        if (rest !== null) {
          queue[i] = { html: rest, sceneBreak: false, pageBreak: false };
          i--;
        }
      } else if (pre) {
        // Not one word fits below the heading: the heading takes a page of its own.
        contentPage(pre, [], true);
        startEmpty();
        i--;
      } else if (lead) {
        starts = [];
        measured = '';
        i--;
      } else {
        contentPage(block.html, [], false);
        startEmpty();
      }
    }
    finishPage();
  }

  for (const id of layout.backMatterOrder ?? []) {
    const entry = BACK_TEXT[id];
    if (entry && present(entry[0], entry[1]))
      placeRight(matter(id, { matterText: text(entry[1]) }));
  }

  return withContents();
}
