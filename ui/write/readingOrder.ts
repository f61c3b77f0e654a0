// Which scene Write mode opens when nothing else names one.
import type { CanvasData } from '../shell/records';

type Ordered = { sequence: number };
const bySequence = <T extends Ordered>(items: T[]): T[] =>
  items
    .map((item, index) => ({ item, index }))
    .sort((a, b) => a.item.sequence - b.item.sequence || a.index - b.index)
    .map(({ item }) => item);

/** Books, then their chapters, then their scenes, each by sequence; else the first scene listed. */
export function firstSceneInReadingOrder(
  data: Pick<CanvasData, 'books' | 'chapters' | 'scenes'>,
): string | null {
  for (const book of bySequence(data.books)) {
    const chapters = bySequence(data.chapters.filter((c) => c.book_id === book.id));
    for (const chapter of chapters) {
      const scenes = bySequence(data.scenes.filter((s) => s.chapter_id === chapter.id));
      if (scenes.length > 0) return scenes[0].id;
    }
  }
  return data.scenes[0]?.id ?? null;
}

export const lastSceneKey = (projectId: string) => `vesprel:lastScene:${projectId}`;

export function readLastScene(projectId: string): string | null {
  try {
    return window.localStorage.getItem(lastSceneKey(projectId));
  } catch {
    return null;
  }
}

export function writeLastScene(projectId: string, sceneId: string): void {
  try {
    window.localStorage.setItem(lastSceneKey(projectId), sceneId);
  } catch {
    // A full or refused storage only costs the remembered scene.
  }
}

/** The stored last scene when it still exists, else the first in reading order. */
export function startScene(
  data: Pick<CanvasData, 'books' | 'chapters' | 'scenes'>,
  stored: string | null,
): string | null {
  if (stored && data.scenes.some((s) => s.id === stored)) return stored;
  return firstSceneInReadingOrder(data);
}
