// The page of one project: loads its title and every record (the project list,
// then the project loader, one after the other) and shows the workspace once
// both are in, with the shown mode's code. A failed load stays on the loading
// text and is logged.
import { Suspense, useEffect, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import { flushSync } from 'react-dom';
import { invoke } from './bridge';
import { preloadModePanel } from './modePanels';
import { modeFromQuery } from './modes';
import { ProjectWorkspace } from './ProjectWorkspace';
import type { CanvasData, ProjectSummary } from './records';
import { useAppRouter } from './useAppRouter';
import { useQueryParams } from './useQueryParams';

interface LoadedProject {
  projectId: string;
  title: string;
  canvasData: CanvasData;
}

export const untitledProject = 'Untitled Project';

export function ProjectPage() {
  const { projectId = '' } = useParams();
  const router = useAppRouter();
  const [loaded, setLoaded] = useState<LoadedProject | null>(null);
  const shownMode = modeFromQuery(useQueryParams().get('mode'));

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
        const canvasData = await invoke<CanvasData>('fetch_canvas_data', { projectId });
        // A panel drawn before its code is in waits behind a fallback, which
        // React then keeps up for a while; one drawn after is shown at once.
        await panelCode.current;
        // Drawn at once, together with the effects that hand the board its
        // cards: the page never paints an empty board to draw the cards a
        // frame later.
        if (current) flushSync(() => setLoaded({ projectId, title, canvasData }));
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
        onOpenSettings={() => router.push('/settings')}
      />
    </Suspense>
  );
}
