// Loads the open scene with what the side panel shows around it. One loader per
// opened scene; a refetch, and each new `readAgain` value, reads everything again
// without the loading view.
import { useCallback, useEffect, useMemo, useRef, useState, type SetStateAction } from 'react';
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

export interface SceneLoad {
  scene: LoadedScene | null;
  setScene: (update: SetStateAction<LoadedScene | null>) => void;
  bookId: string | null;
  allCharacters: Character[];
  allPlaces: Place[];
  chapterScenes: SceneWithTitles[];
  sceneCharacters: Character[];
  scenePlaces: Place[];
  loading: boolean;
  error: string;
  /** The last read found no such scene in the project (deleted or merged away since). */
  gone: boolean;
  refetch: () => void;
}

const orEmpty = <T>(promise: Promise<{ data: T[] }>): Promise<T[]> =>
  promise.then(
    (answer) => answer.data,
    () => [],
  );

type Loaded =
  | { error: string }
  | {
      scene: LoadedScene;
      bookId: string | null;
      characters: Character[];
      places: Place[];
      chapterScenes: SceneWithTitles[];
    };

async function loadScene(projectId: string, sceneId: string): Promise<Loaded> {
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

export function useSceneLoader(projectId: string, sceneId: string, readAgain = 0): SceneLoad {
  const [scene, setScene] = useState<LoadedScene | null>(null);
  const [bookId, setBookId] = useState<string | null>(null);
  const [allCharacters, setAllCharacters] = useState<Character[]>([]);
  const [allPlaces, setAllPlaces] = useState<Place[]>([]);
  const [chapterScenes, setChapterScenes] = useState<SceneWithTitles[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [gone, setGone] = useState(false);
  const run = useRef(0);

  const load = useCallback(() => {
    const mine = ++run.current;
    const current = () => mine === run.current;
    loadScene(projectId, sceneId).then((result) => {
      if (!current()) return;
      if ('error' in result) {
        setError(result.error);
        setGone(result.error === SCENE_NOT_FOUND);
      } else {
        setGone(false);
        setScene(result.scene);
        setBookId(result.bookId);
        setAllCharacters(result.characters);
        setAllPlaces(result.places);
        setChapterScenes(result.chapterScenes);
        setError('');
      }
      setLoading(false);
    });
  }, [projectId, sceneId]);

  useEffect(() => {
    load();
    const runs = run;
    return () => {
      runs.current++;
    };
  }, [load, readAgain]);

  const sceneCharacters = useMemo(() => {
    const ids = new Set((scene?.characters ?? []).map((c) => c.id));
    return allCharacters.filter((c) => ids.has(c.id));
  }, [scene, allCharacters]);
  const scenePlaces = useMemo(() => {
    const ids = new Set((scene?.places ?? []).map((p) => p.id));
    return allPlaces.filter((p) => ids.has(p.id));
  }, [scene, allPlaces]);

  const refetch = load;

  return {
    scene,
    setScene,
    bookId,
    allCharacters,
    allPlaces,
    chapterScenes,
    sceneCharacters,
    scenePlaces,
    loading,
    error,
    gone,
    refetch,
  };
}
