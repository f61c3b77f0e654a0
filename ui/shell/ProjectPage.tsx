// The page of one project: loads its title and every record (the project list,
// then the project loader, one after the other) and shows the workspace once
// both are in, with the shown mode's code. An address that opens Write on a
// scene has that scene read beside the project loader, so Write's first screen
// needs no read of its own. A failed load stays on the loading text and is logged.
import { Suspense, useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import { flushSync } from 'react-dom';
import { invoke } from './bridge';
import { preloadModePanel } from './modePanels';
import { modeFromQuery } from './modes';
import { ProjectWorkspace } from './ProjectWorkspace';
import type { CanvasData, ProjectSummary } from './records';
import { readScene, type OpeningScene } from '../write/sceneRead';
import { useAppRouter } from './useAppRouter';
import { useQueryParams } from './useQueryParams';

interface LoadedProject {
  projectId: string;
  title: string;
  canvasData: CanvasData;
  openingScene: OpeningScene | null;
}

export const untitledProject = 'Untitled Project';

export function ProjectPage() {
  const { projectId = '' } = useParams();
  const router = useAppRouter();
  const [loaded, setLoaded] = useState<LoadedProject | null>(null);
  const query = useQueryParams();
  const shownMode = modeFromQuery(query.get('mode'));
  // Read when the project starts loading, not a dependency of that load.
  const sceneToOpen = useRef<string | null>(null);
  useEffect(() => {
    sceneToOpen.current = shownMode === 'write' ? query.get('scene') : null;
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
        const projects = await invoke<ProjectSummary[]>('list_projects');
        const title = projects.find((p) => p.id === projectId)?.title ?? untitledProject;
        const records = invoke<CanvasData>('fetch_canvas_data', { projectId });
        const sceneId = sceneToOpen.current;
        const sceneRead = sceneId ? readScene(projectId, sceneId) : null;
        const canvasData = await records;
        // A panel drawn before its code is in waits behind a fallback, which
        // React then keeps up for a while; one drawn after is shown at once.
        await panelCode.current;
        // A scene that could not be read is left to Write, which tells why.
        const reading = sceneRead && (await sceneRead);
        const openingScene =
          sceneId && reading && !('error' in reading) ? { sceneId, reading } : null;
        // Drawn at once, together with the effects that hand the board its
        // cards: the page never paints an empty board to draw the cards a
        // frame later.
        if (current) flushSync(() => setLoaded({ projectId, title, canvasData, openingScene }));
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
