// The automatic revision of the open scene: every 10 minutes, while a scene is
// selected, the stored text is kept as a revision unless it is unchanged since the
// last one. The workspace runs it once, whatever the window's width, so it does
// not depend on where (or whether) the side panel is shown.
import { useEffect, useRef } from 'react';
import { createAutoRevision } from '../shell/commands';
import { contentDigest } from './sidePanelModel';

export const AUTO_REVISION_INTERVAL = 10 * 60 * 1000;

export function useAutoRevisions(
  projectId: string,
  sceneId: string | null,
  perspectiveId: string | null,
  content: string | null,
  onCreated: () => void,
): void {
  // The latest text and listener, without restarting the timer.
  const contentRef = useRef(content);
  const onCreatedRef = useRef(onCreated);
  useEffect(() => {
    contentRef.current = content;
    onCreatedRef.current = onCreated;
  });

  useEffect(() => {
    if (!sceneId) return;
    const interval = window.setInterval(() => {
      const text = contentRef.current;
      if (text === null) return;
      createAutoRevision(projectId, sceneId, contentDigest(text), perspectiveId).then(
        (answer) => {
          if (answer.revision) onCreatedRef.current();
        },
        () => {},
      );
    }, AUTO_REVISION_INTERVAL);
    return () => window.clearInterval(interval);
  }, [projectId, sceneId, perspectiveId]);
}
