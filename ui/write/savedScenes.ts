// What Write has stored of its scenes since the project's records were last read:
// the scene list, the chapter strip and the panel's heading show a scene's title
// and word count as saved, not as they were when Write was opened. A fresh read
// of the records (Write shown again) holds them itself, so they go with it.
import { countTextWords, withoutPageBreakLabels } from './sceneHtml';

/**
 * The count the program stores for a text: what a page break holds (the editor's
 * own label) is left out, a tag (up to the next ">") is a blank, any other ">" is dropped.
 */
function storedWordCount(html: string): number {
  const text = withoutPageBreakLabels(html)
    .replace(/<[^>]*(?:>|$)/g, ' ')
    .replace(/>/g, '');
  return countTextWords(text);
}

export interface SavedScene {
  title: string;
  word_count: number;
}

export interface SavedScenes<Base> {
  /** The records these saves came after. */
  base: Base;
  scenes: ReadonlyMap<string, SavedScene>;
}

/** Adds a stored title and text; the saves made before another read are dropped. */
export function addSavedScene<Base>(
  saved: SavedScenes<Base>,
  base: Base,
  sceneId: string,
  pair: { title: string; content: string },
): SavedScenes<Base> {
  const scenes = new Map(saved.base === base ? saved.scenes : []);
  scenes.set(sceneId, { title: pair.title, word_count: storedWordCount(pair.content) });
  return { base, scenes };
}

const none: ReadonlyMap<string, SavedScene> = new Map();

/** The saves that apply to these records. */
export function savedFor<Base>(
  saved: SavedScenes<Base>,
  base: Base,
): ReadonlyMap<string, SavedScene> {
  return saved.base === base ? saved.scenes : none;
}

type SceneFields = { id: string; title?: string | null; word_count?: number | null };

/** The scene with its stored title and count; the same object when nothing was saved. */
export function withSaved<T extends SceneFields>(
  scene: T,
  saved: ReadonlyMap<string, SavedScene>,
): T {
  const stored = saved.get(scene.id);
  if (!stored) return scene;
  const next = { ...scene, title: stored.title };
  if ('word_count' in scene) next.word_count = stored.word_count;
  return next;
}

/** The list with each saved scene's stored title and count; the same list when none applies. */
export function listWithSaved<T extends SceneFields>(
  list: T[],
  saved: ReadonlyMap<string, SavedScene>,
): T[] {
  if (saved.size === 0 || !list.some((s) => saved.has(s.id))) return list;
  return list.map((s) => withSaved(s, saved));
}
