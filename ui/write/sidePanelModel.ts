// The write side panel's figures: status dots, completed shares, the scene
// dropdown's grouping and abbreviated counts, ages and dates, words of the
// editor's HTML, and the digest sent with automatic revisions.
import type { Book, Chapter, SceneWithTitles } from '../shell/records';
import { shortUnits } from '../shell/shortCount';
import { readStoredDate } from '../shell/storedDate';
import { countTextWords, withoutPageBreakLabels } from './sceneHtml';

export const SCENE_STATUS_OPTIONS = [
  { value: 'draft', label: 'Draft' },
  { value: 'outline', label: 'Outline' },
  { value: 'revision', label: 'Revision' },
  { value: 'final', label: 'Final' },
] as const;

const faintCharcoal = 'rgba(45, 42, 38, 0.2)';

export const SCENE_STATUS_COLORS: Record<string, string> = {
  draft: faintCharcoal,
  'in-progress': '#C17F3E',
  revision: '#C084FC',
  complete: '#22C55E',
};

export function sceneStatusColor(status: string | null | undefined): string {
  if (status && Object.prototype.hasOwnProperty.call(SCENE_STATUS_COLORS, status)) {
    return SCENE_STATUS_COLORS[status];
  }
  return faintCharcoal;
}

export function isSceneCompleted(status: string | null | undefined): boolean {
  return status === 'final' || status === 'complete';
}

/** The completed scenes' share, 0 to 1; 0 for no scenes. */
export function completedShare(scenes: { status: string | null }[]): number {
  if (scenes.length === 0) return 0;
  return scenes.filter((s) => isSceneCompleted(s.status)).length / scenes.length;
}

/** 1234 gives "1.2k", 2,500,000 "2.5M"; below 1000 the plain number. */
export function abbreviateWordCount(count: number): string {
  return shortUnits(count, 'k', 'M') ?? String(count);
}

/**
 * The words of a chapter's scenes; a stored count below 0 (an older file, a hand
 * edit) adds none, so the total never reads "-40w".
 */
export function chapterWords(scenes: { word_count?: number | null }[]): number {
  return scenes.reduce((sum, s) => sum + Math.max(0, s.word_count || 0), 0);
}

export function sceneCountLabel(count: number): string {
  return `${count} ${count === 1 ? 'scene' : 'scenes'}`;
}

type DropdownScene = Pick<
  SceneWithTitles,
  'id' | 'chapter_id' | 'title' | 'status' | 'word_count' | 'sequence'
>;
type DropdownChapter = Pick<Chapter, 'id' | 'book_id' | 'title' | 'sequence'>;
type DropdownBook = Pick<Book, 'id' | 'title'>;

export interface DropdownChapterGroup<S extends DropdownScene = DropdownScene> {
  chapter: DropdownChapter;
  scenes: S[];
  totalWords: number;
  completed: number;
}

export interface DropdownBookGroup<S extends DropdownScene = DropdownScene> {
  book: DropdownBook;
  chapters: DropdownChapterGroup<S>[];
}

const bySequence = <T extends { sequence: number }>(a: T, b: T) => a.sequence - b.sequence;

/**
 * Books in the order given, each with its chapters by sequence (those without
 * scenes left out) and their scenes by sequence.
 */
export function sceneDropdownGroups<S extends DropdownScene>(data: {
  books: DropdownBook[];
  chapters: DropdownChapter[];
  scenes: S[];
}): DropdownBookGroup<S>[] {
  return data.books.map((book) => ({
    book,
    chapters: data.chapters
      .filter((c) => c.book_id === book.id)
      .sort(bySequence)
      .map((chapter) => {
        const scenes = data.scenes.filter((s) => s.chapter_id === chapter.id).sort(bySequence);
        return {
          chapter,
          scenes,
          totalWords: chapterWords(scenes),
          completed: scenes.filter((s) => isSceneCompleted(s.status)).length,
        };
      })
      .filter((group) => group.scenes.length > 0),
  }));
}

const MINUTE = 60_000;

/** Created and long-ago dates: "Dec 15, 2026"; nothing for an unreadable one. */
export function formatShortDate(time: string | Date | null | undefined): string {
  const at = time instanceof Date ? time : readStoredDate(time);
  if (!at || Number.isNaN(at.getTime())) return '';
  return at.toLocaleDateString('en-US', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
  });
}

export function formatEditedAge(time: string | null | undefined, now: number = Date.now()): string {
  const at = readStoredDate(time);
  if (!at) return '';
  const m = Math.floor((now - at.getTime()) / MINUTE);
  if (Number.isNaN(m)) return '';
  if (m < 1) return 'just now';
  if (m < 60) return `${m}m ago`;
  const h = Math.floor(m / 60);
  if (h < 24) return `${h}h ago`;
  const d = Math.floor(h / 24);
  if (d < 30) return `${d}d ago`;
  return formatShortDate(at);
}

/** Every tag becomes one space; white space runs fold to one; trimmed. */
export function stripHtmlTags(html: string): string {
  return html
    .replace(/<[^>]+>/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

// Tags go as in stripHtmlTags; the words part where the stored count parts them.
export function countHtmlWords(html: string | null | undefined): number {
  if (!html) return 0;
  return countTextWords(withoutPageBreakLabels(html).replace(/<[^>]+>/g, ' '));
}

/** "+12", "-3" or "0". */
export function formatSessionWords(delta: number): string {
  return delta > 0 ? `+${delta}` : String(delta);
}

/**
 * A 64-bit FNV-1a digest of the text's UTF-16 units, with its length: equal
 * texts give equal digests, which is all the automatic revision compares.
 */
export function contentDigest(text: string): string {
  let hash = 0xcbf29ce484222325n;
  const prime = 0x100000001b3n;
  const mask = 0xffffffffffffffffn;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= BigInt(text.charCodeAt(i));
    hash = (hash * prime) & mask;
  }
  return `fnv1a64:${text.length}:${hash.toString(16).padStart(16, '0')}`;
}

/** The ring's arc: progress capped at 1, and the arc length on a radius of 11. */
export function goalRingArc(added: number, goal: number) {
  const progress = goal > 0 ? Math.min(Math.max(added, 0) / goal, 1) : 0;
  const circumference = 2 * Math.PI * 11;
  return { progress, circumference, length: circumference * progress };
}
