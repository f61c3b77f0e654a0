// What the canvas sidebar's search panel lists for a search text.
import type { CanvasData } from '../shell/records';

export type SearchKind = 'book' | 'chapter' | 'scene' | 'character' | 'place';

export interface SearchResult {
  kind: SearchKind;
  id: string;
  label: string;
  secondLine?: string;
  icon: string;
  /** The editor to open; none when the scene's chapter is not in the data. */
  open?:
    | { editor: 'book'; bookId: string }
    | { editor: 'chapter'; bookId: string; chapterId: string }
    | { editor: 'scene'; bookId: string; chapterId: string; sceneId: string }
    | { editor: 'character'; characterId: string }
    | { editor: 'place'; placeId: string };
}

export const ICONS: Record<SearchKind, string> = {
  book: '/icons/vesprel-icon-books.svg',
  chapter: '/icons/vesprel-icon-chapters.svg',
  scene: '/icons/vesprel-icon-scenes.svg',
  character: '/icons/vesprel-icon-characters.svg',
  place: '/icons/vesprel-icon-places.svg',
};

export type SearchData = Pick<
  CanvasData,
  'books' | 'chapters' | 'scenes' | 'characters' | 'places'
>;

const has = (text: string | null | undefined, query: string) =>
  (text ?? '').toLowerCase().includes(query);

export function searchCanvas(data: SearchData, searchText: string): SearchResult[] {
  const query = searchText.trim().toLowerCase();
  if (!query) return [];
  const out: SearchResult[] = [];
  const bookTitle = new Map(data.books.map((b) => [b.id, b.title]));
  const chapters = new Map(data.chapters.map((c) => [c.id, c]));
  for (const b of data.books) {
    if (has(b.title, query)) {
      out.push({
        kind: 'book',
        id: b.id,
        label: b.title,
        icon: ICONS.book,
        open: { editor: 'book', bookId: b.id },
      });
    }
  }
  for (const c of data.chapters) {
    if (has(c.title, query)) {
      out.push({
        kind: 'chapter',
        id: c.id,
        label: c.title,
        secondLine: bookTitle.get(c.book_id) || undefined,
        icon: ICONS.chapter,
        open: { editor: 'chapter', bookId: c.book_id, chapterId: c.id },
      });
    }
  }
  for (const s of data.scenes) {
    if (!has(s.title, query)) continue;
    const chapter = chapters.get(s.chapter_id);
    out.push({
      kind: 'scene',
      id: s.id,
      label: s.title,
      secondLine: chapter?.title || undefined,
      icon: ICONS.scene,
      open: chapter
        ? {
            editor: 'scene',
            bookId: chapter.book_id || s.book_id || '',
            chapterId: chapter.id,
            sceneId: s.id,
          }
        : undefined,
    });
  }
  for (const c of data.characters) {
    if (has(c.name, query)) {
      out.push({
        kind: 'character',
        id: c.id,
        label: c.name,
        secondLine: c.role || undefined,
        icon: ICONS.character,
        open: { editor: 'character', characterId: c.id },
      });
    }
  }
  for (const p of data.places) {
    if (has(p.name, query)) {
      out.push({
        kind: 'place',
        id: p.id,
        label: p.name,
        secondLine: p.atmosphere || undefined,
        icon: ICONS.place,
        open: { editor: 'place', placeId: p.id },
      });
    }
  }
  return out;
}

export type CreateStep = 'pick-type' | 'pick-book' | 'pick-chapter' | 'inline-create';
export type CreateKind = 'books' | 'chapters' | 'scenes';

export interface CreateState {
  step: CreateStep;
  kind: CreateKind | null;
  parentId: string | null;
}

export const START: CreateState = { step: 'pick-type', kind: null, parentId: null };

/** The step after choosing "Book", "Chapter" or "Scene" on the first list. */
export function pickType(
  data: Pick<CanvasData, 'books' | 'chapters'>,
  choice: CreateKind,
): CreateState {
  if (choice === 'books') return { step: 'inline-create', kind: 'books', parentId: null };
  if (choice === 'chapters') {
    return data.books.length === 1
      ? { step: 'inline-create', kind: 'chapters', parentId: data.books[0].id }
      : { step: 'pick-book', kind: 'chapters', parentId: null };
  }
  return data.chapters.length === 1
    ? { step: 'inline-create', kind: 'scenes', parentId: data.chapters[0].id }
    : { step: 'pick-chapter', kind: 'scenes', parentId: null };
}

export function bySequence<T extends { sequence: number }>(list: readonly T[]): T[] {
  return [...list].sort((a, b) => a.sequence - b.sequence);
}
