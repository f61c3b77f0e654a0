// The pages of a printed book as the paginator hands them to the preview: each page's
// kind, its chapter, its number and what it shows.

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
