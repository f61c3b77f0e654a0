// Loads the open scene with what the side panel shows around it. One loader per
// opened scene; a refetch, and each new `readAgain` value, reads everything again
// without the loading view.
import { useCallback, useEffect, useMemo, useRef, useState, type SetStateAction } from 'react';
import { SCENE_NOT_FOUND } from '../shell/commands';
import type { Character, Place, SceneWithTitles } from '../shell/records';
import { readScene, type LoadedScene, type OpeningScene } from './sceneRead';

export type { LoadedScene } from './sceneRead';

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

/**
 * `opening`, when it is this scene's, is the first read: the screen is drawn from
 * it at once and nothing is read until the next refetch or `readAgain` value.
 */
export function useSceneLoader(
  projectId: string,
  sceneId: string,
  readAgain = 0,
  opening: OpeningScene | null = null,
): SceneLoad {
  const [first] = useState(() => (opening?.sceneId === sceneId ? opening.reading : null));
  const [scene, setScene] = useState<LoadedScene | null>(first?.scene ?? null);
  const [bookId, setBookId] = useState<string | null>(first?.bookId ?? null);
  const [allCharacters, setAllCharacters] = useState<Character[]>(first?.characters ?? []);
  const [allPlaces, setAllPlaces] = useState<Place[]>(first?.places ?? []);
  const [chapterScenes, setChapterScenes] = useState<SceneWithTitles[]>(first?.chapterScenes ?? []);
  const [loading, setLoading] = useState(!first);
  const [error, setError] = useState('');
  const [gone, setGone] = useState(false);
  const run = useRef(0);
  const readAlready = useRef(first !== null);

  const load = useCallback(() => {
    const mine = ++run.current;
    const current = () => mine === run.current;
    readScene(projectId, sceneId).then((result) => {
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
    if (readAlready.current) readAlready.current = false;
    else load();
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
