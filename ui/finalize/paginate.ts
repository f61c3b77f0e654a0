// The entry the page imports to lay a book out on printed pages: it waits for the
// book's fonts, measures with the page's own box and runs the layout in time slices
// that leave the page its turns. The paginator's parts live in the modules beside it.
import type { ExportData } from '../shell/records';
import type { LayoutSettings } from '../export/layout';
import { ensureGoogleFont, loadBookFonts } from '../export/fonts';
import { layoutPages, type CutScenes } from './layoutPages';
import { createDomMeasurer, type ParsedPieces } from './measurer';
import type { PaginationResult } from './printPages';

export { svgDataUrl } from './chapterHeading';
export { MATTER_PAGE_TITLES } from './matterPages';
export { contentTypographyCss, inchesToPx, pageMetrics } from './pageMetrics';
export type { PaginationResult, PrintPage } from './printPages';

const FONT_WAIT_MS = 3000;

export const PAGINATE_MEASURE = 'vesprel:paginate';

/** Waits for the book's fonts and the document's, but never longer than a few seconds. */
async function fontsReady(families: string[]): Promise<void> {
  const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  const loaded = loadBookFonts(families).then(() => fonts.ready);
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    await Promise.race([loaded, new Promise((r) => (timer = setTimeout(r, FONT_WAIT_MS)))]);
  } catch {
    // Fallback faces are measured instead.
  } finally {
    clearTimeout(timer);
  }
}

// How long the paginator holds the page's thread before it lets input and drawing
// in. The block under way when it runs out is finished first, and a loaded machine
// stretches both, so it sits well below what an author notices as a stall. Each
// turn given costs the page a frame: at half this length the turns took near a
// tenth of a long book's run.
const SLICE_MS = 40;

/**
 * A turn of the event loop behind every task already waiting: the page's renders,
 * the layout's save timer, input. The scheduler's own yield would come back ahead
 * of them, so they would wait for the whole run; a timer would lose a few
 * milliseconds to clamping at each turn; a message does neither.
 */
function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export async function paginate(
  data: ExportData,
  layout: LayoutSettings,
  signal: AbortSignal,
  bookTitle: string,
  onProgress?: (pageCount: number, partial: () => PaginationResult) => void,
  cutScenes?: CutScenes,
  parsedPieces?: ParsedPieces,
): Promise<PaginationResult> {
  const started = performance.now();
  const measurer = createDomMeasurer(layout, parsedPieces);
  try {
    ensureGoogleFont(layout.fontFamily);
    ensureGoogleFont(layout.chapterHeaderFontFamily);
    await fontsReady([layout.fontFamily, layout.chapterHeaderFontFamily]);
    let sliceStart = performance.now();
    const result = await layoutPages(
      data,
      layout,
      measurer,
      bookTitle || 'Untitled',
      {
        aborted: () => signal.aborted,
        due: () => performance.now() - sliceStart >= SLICE_MS,
        pause: async () => {
          await yieldToPage();
          sliceStart = performance.now();
        },
        progress: onProgress,
      },
      cutScenes,
    );
    // A named span on the page's timeline, so a benchmark reads the run's length.
    if (!signal.aborted) performance.measure(PAGINATE_MEASURE, { start: started });
    return result;
  } finally {
    measurer.dispose();
  }
}
