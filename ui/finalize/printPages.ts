// The pages of a printed book as the paginator hands them to the preview (each page's
// kind, its chapter, its number and what it shows), and the book they make as it is
// laid out, numbered page by page.
import type { LayoutSettings } from '../export/layout';

export interface PrintPage {
  type: string;
  chapterId: string;
  chapterTitle: string;
  pageNumber: number;
  coverImageUrl?: string;
  bookTitle?: string;
  authorName?: string;
  matterText?: string;
  tocEntries?: { title: string; pageNumber: number }[];
  chapterImageUrl?: string | null;
  htmlContent?: string;
  sceneBreakIndices?: number[];
  inlineChapterHeader?: boolean;
  forceHidePageNumber?: boolean;
  forceHideRunningHeader?: boolean;
  outputFlag?: string;
}

export interface PaginationResult {
  pages: PrintPage[];
  chapterPageMap: Record<string, number>;
}

/** The book laid out so far: its pages, each chapter's first page, the next number. */
export interface BookPages {
  pages: PrintPage[];
  chapterPageMap: Record<string, number>;
  next: number;
  /** The output flag the author set on each matter page. */
  flags: Record<string, string>;
}

export function startBook(layout: LayoutSettings): BookPages {
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, string>;
  return { pages: [], chapterPageMap: {}, next: 1, flags };
}

export function newPage(type: string, extra: Partial<PrintPage> = {}): PrintPage {
  return { type, chapterId: '', chapterTitle: '', pageNumber: 0, ...extra };
}

export function addPage(book: BookPages, page: PrintPage): void {
  page.pageNumber = book.next++;
  book.pages.push(page);
}

/** Sets the page on a right-hand page, and a blank after it when asked. */
export function placeRight(book: BookPages, page: PrintPage, blankAfter = false): void {
  if (book.next % 2 === 0) addPage(book, newPage('blank'));
  addPage(book, page);
  if (blankAfter) addPage(book, newPage('blank'));
}
