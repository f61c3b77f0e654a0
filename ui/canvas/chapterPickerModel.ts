// What the chapter picker lists: books by sequence, each with its chapters whose
// title holds the search text; the current chapter is shown but not selectable.
import type { Book, Chapter } from '../shell/records';

export interface PickerGroup {
  book: Book;
  chapters: { chapter: Chapter; current: boolean }[];
}

export function pickerGroups(
  books: Book[],
  chapters: Chapter[],
  currentChapterId: string | null,
  search: string,
): PickerGroup[] {
  const needle = search.trim().toLowerCase();
  return [...books]
    .sort((a, b) => a.sequence - b.sequence)
    .map((book) => ({
      book,
      chapters: chapters
        .filter((c) => c.book_id === book.id && c.title.toLowerCase().includes(needle))
        .sort((a, b) => a.sequence - b.sequence)
        .map((chapter) => ({ chapter, current: chapter.id === currentChapterId })),
    }))
    .filter((g) => g.chapters.length > 0);
}

export function selectableIds(groups: PickerGroup[]): string[] {
  return groups.flatMap((g) => g.chapters.filter((c) => !c.current).map((c) => c.chapter.id));
}
