// The autosave of the open scene as a hook: one controller per screen, its status
// as state, the waiting change registered for the window's close hook.
import { useCallback, useEffect, useRef, useState } from 'react';
import { setPendingSceneSave } from '../shell/beforeClose';
import { isSceneGone, updateScene } from '../shell/commands';
import { addTypedText, addWaitingSave } from '../shell/waitingSaves';
import { AutosaveController, defaultDebounceMs, type SaveStatus, type ScenePair } from './autosave';

// A scene left with a change that failed to save keeps retrying in the background;
// once a later session of the same scene stores its own text it stops.
const leftBehind = new Map<string, AutosaveController>();

// A left scene's change stays among the waiting saves until it is stored, so
// leaving Write waits for it too, and goes with the project page.
function leaveBehind(sceneId: string, autosave: AutosaveController): void {
  leftBehind.get(sceneId)?.abandon();
  leftBehind.set(sceneId, autosave);
  const remove = addWaitingSave({
    isWaiting: () => autosave.isWaiting(),
    save: () => autosave.flush(),
    abandon: () => {
      autosave.abandon();
      if (leftBehind.get(sceneId) === autosave) leftBehind.delete(sceneId);
      remove();
    },
  });
}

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
  /**
   * Hands the newest typed text in (through `refreshText`) when the screen reads
   * it out of its editor only as typing pauses: run before every flush.
   */
  takeText?: () => void;
  /** Told each title and text as it is stored (the title trimmed). */
  onSaved?: (pair: ScenePair) => void;
}

export interface Autosave {
  status: SaveStatus;
  /** A save was answered that the scene no longer exists. */
  gone: boolean;
  /** True while a change is not known to be stored (also while its save is on its way). */
  isWaiting: () => boolean;
  debouncedSave: (title: string, content: string) => void;
  /** The newest text of the change last recorded, its timer kept. */
  refreshText: (title: string, content: string) => void;
  forceSave: (title: string, content: string) => Promise<unknown>;
}

export function useAutosave({
  projectId,
  bookId,
  chapterId,
  sceneId,
  debounceMs = defaultDebounceMs,
  carried = null,
  takeText,
  onSaved,
}: AutosaveArgs): Autosave {
  const carriedRef = useRef(carried);
  const takeTextRef = useRef(takeText);
  useEffect(() => {
    takeTextRef.current = takeText;
  });
  const onSavedRef = useRef(onSaved);
  useEffect(() => {
    onSavedRef.current = onSaved;
  }, [onSaved]);
  const [status, setStatus] = useState<SaveStatus>('saved');
  const [gone, setGone] = useState(false);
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
      isGone: isSceneGone,
      onGone: () => setGone(true),
      onPending: (pair) => setPendingSceneSave(pair ? { sceneId, ...pair } : null),
      onStored: () => {
        if (earlier && leftBehind.get(sceneId) === earlier) {
          earlier.abandon();
          leftBehind.delete(sceneId);
        }
      },
    });
    controller.current = autosave;
    const removeTypedText = addTypedText(() => takeTextRef.current?.());
    const removeWaiting = addWaitingSave({
      isWaiting: () => autosave.isWaiting(),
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
      // The last keys first: the screen still has its editor.
      takeTextRef.current?.();
      removeTypedText();
      removeWaiting();
      const waiting = autosave.isWaiting();
      autosave.leave();
      if (controller.current === autosave) controller.current = null;
      if (waiting) {
        // The waiting change is on its way; the close hook must not send it again
        // under the next scene's name, and the next screen registers its own.
        setPendingSceneSave(null);
        leaveBehind(sceneId, autosave);
      }
    };
  }, [projectId, bookId, chapterId, sceneId, debounceMs]);

  const debouncedSave = useCallback((title: string, content: string) => {
    controller.current?.change(title, content);
  }, []);
  const refreshText = useCallback((title: string, content: string) => {
    controller.current?.refresh(title, content);
  }, []);
  const forceSave = useCallback(
    (title: string, content: string) =>
      controller.current?.saveNow(title, content) ?? Promise.resolve(undefined),
    [],
  );
  const isWaiting = useCallback(() => controller.current?.isWaiting() ?? false, []);
  return { status, gone, isWaiting, debouncedSave, refreshText, forceSave };
}
