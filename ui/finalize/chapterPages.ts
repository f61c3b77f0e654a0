// A chapter set on pages, step by step: its opener (a blank that brings it to the
// right, its title page or its inline heading), then each block placed whole where it
// fits or cut at a word where it does not, and each page closed, justified, once
// nothing more goes on it. The steps share one record of the page under way.
import type { ExportChapter } from '../shell/records';
import type { ChapterOverride, LayoutSettings } from '../export/layout';
import { inlineChapterHeaderHtml } from './chapterHeading';
import { justifiedPage, padBlock } from './justify';
import type { Measurer } from './measurer';
import { pageMetrics, type PageMetrics } from './pageMetrics';
import { addPage, newPage, type BookPages, type PrintPage } from './printPages';
import type { Block } from './sceneBlocks';
import { blockWords, guessWordCut, splitBlockAtWord, sureWordCut } from './wordCut';

/** What every chapter of one run is set with. */
export interface Typesetting {
  layout: LayoutSettings;
  metrics: PageMetrics;
  measurer: Measurer;
  /** Measured in a scene separator's place: its height, nothing to see. */
  spacer: string;
  /** Shown where a scene starts; empty when the book has no separator. */
  separator: string;
}

export function typesetting(layout: LayoutSettings, measurer: Measurer): Typesetting {
  const metrics = pageMetrics(layout);
  const sep = metrics.separatorHeight;
  const shown = layout.sectionSeparator !== 'none';
  return {
    layout,
    metrics,
    measurer,
    spacer: shown ? `<div style="height:${sep}px"></div>` : '',
    separator: shown
      ? `<div class="scene-separator" style="height:${sep}px;display:flex;align-items:center;justify-content:center;"></div>`
      : '',
  };
}

/** A chapter's pages under way: the book they go into and the page being filled. */
export interface ChapterFill {
  book: BookPages;
  /** What every page of the chapter carries. */
  fields: Partial<PrintPage>;
  /** The inline heading, while the chapter's first page is still to come. */
  heading: string;
  /** The page's text as last found to fit: heading, spacers and the blocks placed. */
  measured: string;
  placed: string[];
  /** Where in `placed` a scene starts, below its separator. */
  starts: number[];
}

/** The chapter's opener; answers its fill, the inline heading still to place. */
export function openChapter(
  t: Typesetting,
  book: BookPages,
  chapter: ExportChapter,
  o: ChapterOverride,
): ChapterFill {
  const { layout } = t;
  const fields = {
    chapterId: chapter.id,
    chapterTitle: chapter.title,
    forceHidePageNumber: !!o.hidePageNumbers,
    forceHideRunningHeader: !!o.hideRunningHeaders,
  };
  if (layout.chapterHeaderOwnPage && layout.chapterStart === 'right' && book.next % 2 === 0) {
    addPage(book, newPage('blank', { chapterId: chapter.id, chapterTitle: chapter.title }));
  }
  if (!o.excludeFromTOC) book.chapterPageMap[chapter.id] = book.next;
  let heading = '';
  if (layout.chapterHeaderOwnPage) {
    if (!o.hideChapterHeading)
      addPage(
        book,
        newPage('chapter-title', { ...fields, chapterImageUrl: chapter.image_url ?? null }),
      );
  } else if (!o.hideChapterHeading) {
    heading = inlineChapterHeaderHtml(chapter.title, layout, chapter.image_url ?? null);
  }
  return { book, fields, heading, measured: '', placed: [], starts: [] };
}

/** The inline heading opens the first page, or takes it alone when it is a page tall. */
export function placeHeading(t: Typesetting, fill: ChapterFill): void {
  if (!fill.heading) return;
  if (t.measurer.height(fill.heading) >= t.metrics.contentHeight) {
    addContentPage(fill, fill.heading, [], true);
  } else {
    fill.measured = fill.heading;
  }
}

/** Puts a block on the page under way; answers what is left of it for the next page. */
export function placeBlock(t: Typesetting, fill: ChapterFill, block: Block): Block | null {
  if (block.pageBreak) {
    closePage(t, fill);
    return null;
  }
  if (block.sceneBreak && t.layout.sceneStartsNewPage && fill.placed.length > 0) {
    closePage(t, fill);
    fill.starts = [0];
    fill.measured = t.spacer;
    block = { ...block, sceneBreak: false };
  }
  const breakHere = block.sceneBreak && fill.placed.length > 0;
  if (placeWhole(t, fill, block, breakHere)) return null;
  if (fill.placed.length > 0) return cutBelowText(t, fill, block, breakHere);
  return cutOnEmptyPage(t, fill, block);
}

/** The block placed whole when it fits below the page's text, after its separator. */
function placeWhole(t: Typesetting, fill: ChapterFill, block: Block, breakHere: boolean) {
  const trial = fill.measured + (breakHere ? t.spacer : '') + block.html;
  if (t.measurer.overflows(trial)) return false;
  if (breakHere) fill.starts.push(fill.placed.length);
  fill.placed.push(block.html);
  fill.measured = trial;
  return true;
}

/**
 * A block that does not fit below the page's text is cut at a word when a line is
 * still free: its first words end the page, the rest goes on. With no line free the
 * page closes and the whole block goes on.
 */
function cutBelowText(
  t: Typesetting,
  fill: ChapterFill,
  block: Block,
  breakHere: boolean,
): Block | null {
  const h = t.metrics.contentHeight;
  const above = fill.measured + (breakHere ? t.spacer : '');
  // Read while the box still holds the trial, before the free height is measured.
  const words = blockWords(block.html);
  const guess =
    sureWordCut(t.measurer, above, words) ?? guessWordCut(t.measurer, block.html, h, above, words);
  const free = h - t.measurer.height(fill.measured);
  if (free >= t.metrics.lineHeight) {
    const { first, rest } = splitBlockAtWord(t.measurer, block.html, h, above, guess, words);
    if (first) {
      if (breakHere) fill.starts.push(fill.placed.length);
      fill.placed.push(first);
    }
    closePage(t, fill);
    return rest === null ? null : textBlock(rest);
  }
  closePage(t, fill);
  return block;
}

/**
 * A block too long for an empty page goes below the heading (and separator), cut at
 * the last word that fits. When not one word fits, the heading takes a page of its
 * own, or the separator gives way, or the block (one word taller than a page) is
 * placed whole.
 */
function cutOnEmptyPage(t: Typesetting, fill: ChapterFill, block: Block): Block | null {
  const h = t.metrics.contentHeight;
  const pre = fill.heading;
  const opensScene = fill.starts.includes(0);
  const lead = opensScene ? t.spacer : '';
  const words = blockWords(block.html);
  const guess =
    sureWordCut(t.measurer, pre + lead, words) ??
    guessWordCut(t.measurer, block.html, h, pre + lead, words);
  const { first, rest } = splitBlockAtWord(t.measurer, block.html, h, pre + lead, guess, words);
  if (first) {
    const separator = opensScene ? t.separator : '';
    addContentPage(fill, pre + separator + first, opensScene ? [0] : [], !!pre);
    startEmpty(fill);
    return rest === null ? null : textBlock(rest);
  }
  if (pre) {
    addContentPage(fill, pre, [], true);
    startEmpty(fill);
    return block;
  }
  if (lead) {
    fill.starts = [];
    fill.measured = '';
    return block;
  }
  addContentPage(fill, block.html, [], false);
  startEmpty(fill);
  return null;
}

/** Closes the page under way, justified, unless it holds nothing. */
export function closePage(t: Typesetting, fill: ChapterFill): void {
  const pre = fill.heading;
  const { placed, starts } = fill;
  if (placed.length === 0 && !pre) return;
  const assemble = (separator: string) => (shares: number[]) =>
    pre +
    placed
      .map((b, i) => (starts.includes(i) ? separator : '') + padBlock(b, shares[i] ?? 0))
      .join('');
  // The spacer takes the separator's place and height, so the page measures as the
  // text the box already holds.
  const html = justifiedPage(
    t.measurer,
    t.metrics,
    placed,
    assemble(t.separator),
    assemble(t.spacer),
  );
  addContentPage(fill, html, starts, !!pre);
  startEmpty(fill);
}

function addContentPage(fill: ChapterFill, html: string, breaks: number[], inline: boolean) {
  const page = newPage('content', {
    ...fill.fields,
    htmlContent: html,
    inlineChapterHeader: inline,
  });
  if (breaks.length) page.sceneBreakIndices = breaks;
  addPage(fill.book, page);
  fill.heading = '';
}

function startEmpty(fill: ChapterFill): void {
  fill.measured = '';
  fill.placed = [];
  fill.starts = [];
}

function textBlock(html: string): Block {
  return { html, sceneBreak: false, pageBreak: false };
}
