// Pure rules of the canvas's scene-structure actions: the split dialog's previews and
// the suggestion to add a perspective when a link joins scenes of two books.
import type { CanvasData, SceneWithTitles } from '../shell/records';
import { textStart } from '../shell/textStart';
import { BLOCK_TAGS } from './sceneParagraphs';

const ENTITIES: Record<string, string> = {
  '&amp;': '&',
  '&lt;': '<',
  '&gt;': '>',
  '&quot;': '"',
  '&#39;': "'",
  '&nbsp;': ' ',
};

// Tags that part the words on either side; any other tag (or comment) sits
// inside a word or beside its punctuation ("<em>waved</em>.") and is read as nothing.
const PARTING_TAGS = new Set([...BLOCK_TAGS, 'br', 'caption', 'dd', 'dt', 'td', 'th', 'tr']);
const TAG = /<\/?([A-Za-z][A-Za-z0-9-]*)?[^>]*>/g;

/** A piece of a scene's text as the split dialog shows it: its words, without markup. */
export function piecePreview(piece: string): string {
  const text = piece
    .replace(TAG, (_, name?: string) => (name && PARTING_TAGS.has(name.toLowerCase()) ? ' ' : ''))
    .replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (m) => ENTITIES[m])
    .replace(/\s+/g, ' ')
    .trim();
  return text.length > 150 ? `${textStart(text, 150)}...` : text;
}

export interface PerspectivePromptState {
  sceneId: string;
  sceneTitle: string;
  bookId: string;
  bookTitle: string;
  chapterId: string;
}

function bookOf(data: CanvasData, scene: SceneWithTitles): string | undefined {
  return (
    scene.book_id || data.chapters.find((c) => c.id === scene.chapter_id)?.book_id || undefined
  );
}

/** The prompt to show after linking source to target, or null when none is due. */
export function perspectiveSuggestion(
  data: CanvasData,
  sourceId: string,
  targetId: string,
): PerspectivePromptState | null {
  const source = data.scenes.find((s) => s.id === sourceId);
  const target = data.scenes.find((s) => s.id === targetId);
  if (!source || !target) return null;
  const sourceBook = bookOf(data, source);
  const targetBook = bookOf(data, target);
  if (!sourceBook || !targetBook || sourceBook === targetBook) return null;
  if ((data.perspectives ?? []).some((p) => p.scene_id === target.id && p.book_id === sourceBook)) {
    return null;
  }
  const book = data.books.find((b) => b.id === sourceBook);
  if (!book) return null;
  const chapter = data.chapters.find((c) => c.book_id === sourceBook);
  if (!chapter) return null;
  return {
    sceneId: target.id,
    sceneTitle: target.title,
    bookId: book.id,
    bookTitle: book.title,
    chapterId: chapter.id,
  };
}
