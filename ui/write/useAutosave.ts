// The autosave of the open scene as a hook: one controller per screen, its status
// as state, the waiting change registered for the window's close hook.
import { useCallback, useEffect, useRef, useState } from 'react';
import { setPendingSceneSave } from '../shell/beforeClose';
import { updateScene } from '../shell/commands';
import { addWaitingSave } from '../shell/waitingSaves';
import { AutosaveController, defaultDebounceMs, type SaveStatus, type ScenePair } from './autosave';

// A scene left with a change that failed to save keeps retrying in the background;
// once a later session of the same scene stores its own text it stops.
const leftBehind = new Map<string, AutosaveController>();

/**
 * The change of a scene left earlier that is still not stored. A screen that
 * reopens the scene starts from it rather than from the older stored text.
 */
export function unsavedChangeOf(sceneId: string): ScenePair | null {
  return leftBehind.get(sceneId)?.unsavedChange() ?? null;
}

export interface AutosaveArgs {
  projectId: string;
  bookId: string | null | undefined;
  chapterId: string | null | undefined;
  sceneId: string;
  debounceMs?: number;
  /** The screen started from this unsaved change of an earlier visit: save it. */
  carried?: ScenePair | null;
  /** Told each title and text as it is stored (the title trimmed). */
  onSaved?: (pair: ScenePair) => void;
}

export interface Autosave {
  status: SaveStatus;
  /** True while a change is not known to be stored (also while its save is on its way). */
  isWaiting: () => boolean;
  debouncedSave: (title: string, content: string) => void;
  forceSave: (title: string, content: string) => Promise<unknown>;
}

export function useAutosave({
  projectId,
  bookId,
  chapterId,
  sceneId,
  debounceMs = defaultDebounceMs,
  carried = null,
  onSaved,
}: AutosaveArgs): Autosave {
  const carriedRef = useRef(carried);
  const onSavedRef = useRef(onSaved);
  useEffect(() => {
    onSavedRef.current = onSaved;
  }, [onSaved]);
  const [status, setStatus] = useState<SaveStatus>('saved');
  const controller = useRef<AutosaveController | null>(null);

  useEffect(() => {
    const earlier = leftBehind.get(sceneId);
    const autosave = new AutosaveController({
      canSave: Boolean(bookId && chapterId),
      debounceMs,
      send: (pair) =>
        updateScene(projectId, bookId ?? '', chapterId ?? '', sceneId, {
          title: pair.title,
          content: pair.content,
        }).then((answer) => {
          onSavedRef.current?.(pair);
          return answer;
        }),
      onStatus: setStatus,
      onPending: (pair) => setPendingSceneSave(pair ? { sceneId, ...pair } : null),
      onStored: () => {
        if (earlier && leftBehind.get(sceneId) === earlier) {
          earlier.abandon();
          leftBehind.delete(sceneId);
        }
      },
    });
    controller.current = autosave;
    const removeWaiting = addWaitingSave({
      isWaiting: () => autosave.isDirty(),
      save: () => autosave.flush(),
    });
    const start = carriedRef.current;
    carriedRef.current = null;
    if (start && earlier) {
      // This session holds the earlier visit's words now and saves them itself.
      earlier.abandon();
      if (leftBehind.get(sceneId) === earlier) leftBehind.delete(sceneId);
      autosave.change(start.title, start.content);
    }
    return () => {
      removeWaiting();
      const waiting = autosave.isDirty();
      autosave.leave();
      if (controller.current === autosave) controller.current = null;
      if (waiting) {
        // The waiting change is on its way; the close hook must not send it again
        // under the next scene's name, and the next screen registers its own.
        setPendingSceneSave(null);
        leftBehind.get(sceneId)?.abandon();
        leftBehind.set(sceneId, autosave);
      }
    };
  }, [projectId, bookId, chapterId, sceneId, debounceMs]);

  const debouncedSave = useCallback((title: string, content: string) => {
    controller.current?.change(title, content);
  }, []);
  const forceSave = useCallback(
    (title: string, content: string) =>
      controller.current?.saveNow(title, content) ?? Promise.resolve(undefined),
    [],
  );
  const isWaiting = useCallback(() => controller.current?.isDirty() ?? false, []);
  return { status, isWaiting, debouncedSave, forceSave };
}
