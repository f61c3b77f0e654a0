// One read of a scene with what Write's side panel shows around it: the project's
// scene list first (it says whether the scene is still there and where it sits),
// then the scene, the casts and its chapter's order at once.
import {
  getScene,
  listChapterScenes,
  listCharacters,
  listPlaces,
  listProjectScenes,
  SCENE_NOT_FOUND,
} from '../shell/commands';
import type { Character, Place, SceneDetail, SceneWithTitles } from '../shell/records';

export type LoadedScene = SceneDetail;

export interface SceneReading {
  scene: LoadedScene;
  bookId: string | null;
  characters: Character[];
  places: Place[];
  chapterScenes: SceneWithTitles[];
}

export type SceneRead = { error: string } | SceneReading;

/**
 * The scene the address opens Write on, read by the project page while the
 * project itself loads: Write's first screen takes it instead of reading again.
 */
export interface OpeningScene {
  sceneId: string;
  reading: SceneReading;
}

const orEmpty = <T>(promise: Promise<{ data: T[] }>): Promise<T[]> =>
  promise.then(
    (answer) => answer.data,
    () => [],
  );

/** Never rejects: a failure is the error it answers. */
export async function readScene(projectId: string, sceneId: string): Promise<SceneRead> {
  try {
    const listed = await listProjectScenes(projectId);
    const entry = listed.data.find((s) => s.id === sceneId);
    if (!entry) return { error: SCENE_NOT_FOUND };
    const bookId = entry.book_id;
    const [detail, characters, places, siblings] = await Promise.all([
      getScene(projectId, bookId ?? '', entry.chapter_id, sceneId),
      orEmpty(listCharacters(projectId)),
      orEmpty(listPlaces(projectId)),
      orEmpty(listChapterScenes(projectId, bookId ?? '', entry.chapter_id)),
    ]);
    return {
      scene: { ...detail.scene, book_id: bookId },
      bookId,
      characters,
      places,
      chapterScenes: [...siblings].sort((a, b) => a.sequence - b.sequence),
    };
  } catch {
    return { error: 'Failed to load' };
  }
}

// Each reading is taken once: a panel mounted again (after a failure, say) reads afresh.
const taken = new WeakSet<OpeningScene>();

export function takeOpeningScene(opening: OpeningScene | null | undefined): OpeningScene | null {
  if (!opening || taken.has(opening)) return null;
  taken.add(opening);
  return opening;
}
