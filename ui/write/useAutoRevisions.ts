// The automatic revision of the open scene: every 10 minutes, while a scene is
// selected, the stored text is kept as a revision unless it is unchanged since the
// last one. The workspace runs it once, whatever the window's width, so it does
// not depend on where (or whether) the side panel is shown.
import { useEffect, useRef } from 'react';
import { createAutoRevision } from '../shell/commands';
import { saveWaiting } from '../shell/waitingSaves';
import { contentDigest } from './sidePanelModel';

export const AUTO_REVISION_INTERVAL = 10 * 60 * 1000;

export function useAutoRevisions(
  projectId: string,
  sceneId: string | null,
  perspectiveId: string | null,
  content: string | null,
  onCreated: () => void,
  /** The open scene's text as its save last took it, when a screen holds it. */
  storedText?: (sceneId: string) => string | null,
): void {
  // The latest text and listener, without restarting the timer.
  const contentRef = useRef(content);
  const onCreatedRef = useRef(onCreated);
  const storedTextRef = useRef(storedText);
  useEffect(() => {
    contentRef.current = content;
    onCreatedRef.current = onCreated;
    storedTextRef.current = storedText;
  });

  useEffect(() => {
    if (!sceneId) return;
    const interval = window.setInterval(() => {
      if (contentRef.current === null) return;
      // The revision copies the stored text, so the words still waiting for the
      // autosave are stored first: else it would keep the older text under the
      // newer text's digest, and the next tick, finding the digest unchanged,
      // would never keep the newer text. The digest is the stored text's too: the
      // copy given to this hook follows the typing only after a pause, and a digest
      // of older words would let the next tick skip the words kept now.
      void saveWaiting().then(async (stored) => {
        const text = storedTextRef.current?.(sceneId) ?? contentRef.current;
        if (!stored || text === null) return;
        try {
          const answer = await createAutoRevision(
            projectId,
            sceneId,
            contentDigest(text),
            perspectiveId,
          );
          if (answer.revision) onCreatedRef.current();
        } catch {
          // A failed revision changes nothing; the next tick tries again.
        }
      });
    }, AUTO_REVISION_INTERVAL);
    return () => window.clearInterval(interval);
  }, [projectId, sceneId, perspectiveId]);
}
