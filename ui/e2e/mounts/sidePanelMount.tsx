// A test-only host for the write side panel: loads one scene and its
// surroundings through the real command client, shows the text it would give
// the editor, and mounts the panel beside it. Built and injected by the
// write-panels scenario; never part of the page.
import { useCallback, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import {
  fetchCanvasData,
  getScene,
  listChapterScenes,
  listCharacters,
  listPlaces,
} from '../../shell/commands';
import type {
  CanvasData,
  Character,
  Place,
  SceneDetail,
  SceneWithTitles,
} from '../../shell/records';
import { WriteSidePanel } from '../../write/WriteSidePanel';

interface Loaded {
  data: CanvasData;
  scene: SceneDetail;
  chapterScenes: SceneWithTitles[];
  characters: Character[];
  places: Place[];
}

function Host({ projectId, sceneId }: { projectId: string; sceneId: string }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [text, setText] = useState<{ title: string; content: string } | null>(null);
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    let live = true;
    (async () => {
      const data = await fetchCanvasData(projectId);
      const { scene } = await getScene(projectId, '', '', sceneId);
      const [chapter, characters, places] = await Promise.all([
        listChapterScenes(projectId, '', scene.chapter_id),
        listCharacters(projectId),
        listPlaces(projectId),
      ]);
      if (!live) return;
      setLoaded({
        data,
        scene,
        chapterScenes: chapter.data,
        characters: characters.data,
        places: places.data,
      });
      setText((t) => t ?? { title: scene.title, content: scene.content ?? '' });
    })();
    return () => {
      live = false;
    };
  }, [projectId, sceneId, generation]);

  const setScene = useCallback(
    (update: <T extends SceneDetail | null>(previous: T) => T) =>
      setLoaded((l) => (l ? { ...l, scene: update(l.scene) } : l)),
    [],
  );

  if (!loaded || !text) return <p>Loading host...</p>;
  return (
    <div style={{ display: 'flex', height: '100vh' }}>
      <WriteSidePanel
        data={loaded.data}
        selectedSceneId={sceneId}
        onSelectScene={() => {}}
        sceneDetails={{
          scene: loaded.scene,
          setScene,
          bookId: loaded.scene.book_id,
          perspectiveId: null,
          activePerspective: null,
          chapterScenes: loaded.chapterScenes,
          sceneCharacters: loaded.characters.filter((c) =>
            loaded.scene.characters.some((s) => s.id === c.id),
          ),
          scenePlaces: loaded.places.filter((p) => loaded.scene.places.some((s) => s.id === p.id)),
          allCharacters: loaded.characters,
          allPlaces: loaded.places,
          onRefetch: () => setGeneration((g) => g + 1),
        }}
        projectId={projectId}
        visible
        sceneContent={text.content}
        onRestoreRevision={(title, content) => setText({ title, content })}
      />
      <main style={{ padding: 16 }}>
        <h1 data-testid="editor-title">{text.title}</h1>
        <div data-testid="editor-text">{text.content}</div>
      </main>
    </div>
  );
}

declare global {
  interface Window {
    mountSidePanel?: (projectId: string, sceneId: string) => void;
  }
}

window.mountSidePanel = (projectId, sceneId) => {
  document.body.innerHTML = '<div id="mount"></div>';
  createRoot(document.getElementById('mount')!).render(
    <Host projectId={projectId} sceneId={sceneId} />,
  );
};
