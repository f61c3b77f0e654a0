// The page of one project: shows the workspace once the project's title and
// records are in (see projectLoad), with the shown mode's code. A failed load
// stays on the loading text and is logged.
import { Suspense, useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import { flushSync } from 'react-dom';
import { preloadModePanel } from './modePanels';
import { modeFromQuery } from './modes';
import { sceneToOpen, takeProjectLoad, type LoadedProject } from './projectLoad';
import { ProjectWorkspace } from './ProjectWorkspace';
import { useAppRouter } from './useAppRouter';
import { useQueryParams } from './useQueryParams';

export function ProjectPage() {
  const { projectId = '' } = useParams();
  const router = useAppRouter();
  const [loaded, setLoaded] = useState<LoadedProject | null>(null);
  const query = useQueryParams();
  const shownMode = modeFromQuery(query.get('mode'));
  // Read when the project starts loading, not a dependency of that load.
  const openingScene = useRef<string | null>(null);
  useEffect(() => {
    openingScene.current = sceneToOpen(query);
  });

  // The shown mode's code arrives while the project loads, not after it.
  const panelCode = useRef<Promise<void>>(Promise.resolve());
  useEffect(() => {
    panelCode.current = preloadModePanel(shownMode);
  }, [shownMode]);

  useEffect(() => {
    if (!projectId) return;
    // An answer for a project the page has since left is dropped, so two
    // projects never mix.
    let current = true;
    (async () => {
      try {
        const project = await takeProjectLoad(projectId, openingScene.current);
        // A panel drawn before its code is in waits behind a fallback, which
        // React then keeps up for a while; one drawn after is shown at once.
        await panelCode.current;
        // Drawn at once, together with the effects that hand the board its
        // cards: the page never paints an empty board to draw the cards a
        // frame later.
        if (current) flushSync(() => setLoaded(project));
      } catch (error) {
        console.error('Failed to load project:', error);
      }
    })();
    return () => {
      current = false;
    };
  }, [projectId]);

  if (!projectId || !loaded || loaded.projectId !== projectId || !loaded.canvasData) {
    return <div className="project-loading">Loading project...</div>;
  }
  return (
    <Suspense fallback={null}>
      <ProjectWorkspace
        key={projectId}
        projectId={projectId}
        projectTitle={loaded.title}
        initialCanvasData={loaded.canvasData}
        openingScene={loaded.openingScene}
        onOpenSettings={() => router.push('/settings')}
      />
    </Suspense>
  );
}
