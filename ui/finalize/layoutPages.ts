// The whole pagination over a measurer: the front matter, each chapter's opener and
// its text cut into pages, the back matter, then the contents put in place. A run
// that gives the page turns pauses between blocks and reports the pages so far.
import type { ExportChapter, ExportData, ExportScene } from '../shell/records';
import type { ChapterOverride, LayoutSettings } from '../export/layout';
import { closePage, openChapter, placeBlock, placeHeading, typesetting } from './chapterPages';
import { addBackMatter, addFrontMatter, contentsLength, withContents } from './matterPages';
import type { Measurer } from './measurer';
import { pageMetrics } from './pageMetrics';
import { startBook, type PaginationResult } from './printPages';
import { isPlainParagraph } from './runAhead';
import { sanitizeElements } from './sanitizeHtml';
import { splitSceneBlocks, type Block } from './sceneBlocks';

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

/**
 * Each scene's blocks as cleaned and cut, kept from one run to the next: a change of
 * layout leaves the text as it was. A scene whose text changed is cut again.
 */
export type CutScenes = WeakMap<
  ExportScene,
  { content: string; sceneBreak: boolean; blocks: Block[] }
>;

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
  cutScenes: CutScenes = new WeakMap(),
): Promise<PaginationResult> {
  const t = typesetting(layout, measurer);
  const book = startBook(layout);
  const overrides = (layout.chapterOverrides ?? {}) as Record<string, ChapterOverride>;
  const front = addFrontMatter(book, layout, bookTitle);
  const breathe = async () => {
    if (run.progress) {
      const contents = contentsLength(layout, data.chapters, front);
      run.progress(book.pages.length + contents, () =>
        withContents(book, layout, data.chapters, front),
      );
    }
    await run.pause();
  };
  const markFirst = !!(layout.showDropCap || layout.firstLineSmallCaps);
  const pageLength = pageTextLength(layout);

  for (const chapter of data.chapters) {
    if (run.aborted()) break;
    if (run.due()) await breathe();
    const fill = openChapter(t, book, chapter, overrides[chapter.id] ?? {});
    const blocks = await chapterBlocks(chapter, markFirst, run, breathe, cutScenes);
    if (blocks.length === 0) continue;
    placeHeading(t, fill);
    let block: Block | undefined = blocks[0];
    for (let next = 1; block && !run.aborted();) {
      if (run.due()) await breathe();
      // A scene's first block leads a run too: its separator is already in the trial.
      if (measurer.ahead && !block.pageBreak) {
        const { html } = block;
        const from = next;
        measurer.ahead(html, () =>
          isPlainParagraph(html)
            ? followingRun(blocks, from, PAGES_AHEAD * pageLength - html.length)
            : [],
        );
      }
      block = placeBlock(t, fill, block) ?? blocks[next++];
    }
    closePage(t, fill);
  }

  addBackMatter(book, layout);
  return withContents(book, layout, data.chapters, front);
}

// How many pages of plain paragraphs a measurer is offered to lay out in one go.
const PAGES_AHEAD = 8;

const plainRun = (b: Block) => !b.sceneBreak && !b.pageBreak && isPlainParagraph(b.html);

/** The plain paragraphs after a block that pages would take in a row, some `length` of them. */
function followingRun(blocks: Block[], from: number, length: number): string[] {
  const run: string[] = [];
  for (let i = from, left = length; left > 0 && i < blocks.length && plainRun(blocks[i]); i++) {
    run.push(blocks[i].html);
    left -= blocks[i].html.length;
  }
  return run;
}

/** About how much paragraph HTML a page of text holds: lines of half-em letters. */
function pageTextLength(layout: LayoutSettings): number {
  const { contentHeight, contentWidth, lineHeight } = pageMetrics(layout);
  const letter = (layout.fontSize * 96) / 72 / 2;
  return (contentHeight / lineHeight) * (contentWidth / letter);
}

/** A chapter's scenes cut into blocks, the first paragraph marked when it is dressed. */
async function chapterBlocks(
  chapter: ExportChapter,
  markFirst: boolean,
  run: LayoutRun,
  breathe: () => Promise<void>,
  cutScenes: CutScenes,
): Promise<Block[]> {
  const blocks: Block[] = [];
  for (const [index, scene] of chapter.scenes.entries()) {
    // A long chapter's text is cleaned and cut a scene at a time between slices.
    if (run.due()) await breathe();
    if (!scene.content) continue;
    const sceneBreak = index > 0;
    let cut = cutScenes.get(scene);
    if (!cut || cut.content !== scene.content || cut.sceneBreak !== sceneBreak) {
      const sceneBlocks = splitSceneBlocks(scene.content, sceneBreak, sanitizeElements);
      cut = { content: scene.content, sceneBreak, blocks: sceneBlocks };
      cutScenes.set(scene, cut);
    }
    // Copies: the chapter's first paragraph is marked on its own block.
    blocks.push(...cut.blocks.map((b) => ({ ...b })));
  }
  if (markFirst) {
    const first = blocks.find((b) => !b.pageBreak);
    if (first && /^<p(?=[\s>])/.test(first.html)) {
      first.html = first.html.replace(/^<p/, '<p class="chapter-first-para"');
    }
  }
  return blocks;
}
