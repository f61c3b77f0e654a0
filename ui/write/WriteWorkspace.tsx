// Write mode's panel: decides which scene is open, remembers it per project,
// loads it with what surrounds it, and lays the side panel beside the scene
// editor screen (in a drawer on narrow windows).
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from 'react';
import { modeForKeys } from '../shell/modes';
import { SCENE_NOT_FOUND } from '../shell/commands';
import { useMode, useModeShown } from '../shell/ModeContext';
import { useBodyScrollLock } from '../shell/useBodyScrollLock';
import { useEditStart, type EditStart } from '../canvas/useEditStart';
import { isTempId } from '../canvas/canvasState';
import { storedId } from '../canvas/recordRenames';
import { useIsMobile } from '../shell/useIsMobile';
import type { CanvasData } from '../shell/records';
import type { ScenePair } from './autosave';
import { readLastScene, startScene, writeLastScene } from './readingOrder';
import { addSavedScene, listWithSaved, savedFor, withSaved, type SavedScenes } from './savedScenes';
import { SceneEditorScreen, type ScreenMode, type ScreenRestore } from './SceneEditorScreen';
import { WriteSidePanel, type WriteSceneDetails } from './WriteSidePanel';
import { useAutoRevisions } from './useAutoRevisions';
import { takeOpeningScene, type OpeningScene } from './sceneRead';
import { useSceneLoader } from './useSceneLoader';
import { BookIcon, CloseIcon, MenuIcon, PencilIcon } from './writeIcons';
import './write.css';

export function WriteWorkspace() {
  const {
    canvasData,
    projectId,
    pendingSceneId,
    setPendingSceneId,
    setActiveMode,
    activeMode,
    openingScene,
    tabKeys,
  } = useMode();
  const shown = useModeShown('write');
  const writeShown = activeMode === 'write';
  const mobile = useIsMobile();
  // A card opened from the board before its create answered: its scene opens
  // once its stored id is known (no scene has the temporary one).
  const waiting = pendingSceneId !== null && isTempId(pendingSceneId);
  const [selectedSceneId, setSelectedSceneId] = useState<string | null>(() =>
    pendingSceneId && !isTempId(pendingSceneId)
      ? pendingSceneId
      : startScene(canvasData, readLastScene(projectId)),
  );
  // Only the first screen may take the scene the project page read: a scene opened
  // again later is read again.
  const [opening, setOpening] = useState(() => takeOpeningScene(openingScene));
  const [sceneDetails, setSceneDetails] = useState<WriteSceneDetails | null>(null);
  const [sceneText, setSceneText] = useState<string | null>(null);
  const [restore, setRestore] = useState<ScreenRestore | null>(null);
  // Keys held since a revision was clicked, for the text once restored (or not).
  const [restoreKeys, setRestoreKeys] = useState<EditStart | null>(null);
  const [focus, setFocus] = useState(false);
  const [drawer, setDrawer] = useState(false);
  const [autoRevisions, setAutoRevisions] = useState(0);
  // The scene a scene key opened, whose text takes the caret as it shows.
  const [keyOpened, setKeyOpened] = useState<string | null>(null);
  const [saved, setSaved] = useState<SavedScenes<CanvasData>>(() => ({
    base: canvasData,
    scenes: new Map(),
  }));
  useBodyScrollLock(mobile && drawer);
  // Each open screen's text as its save last took it: an automatic revision's digest
  // is taken from it, so that it is the digest of the very text the revision keeps.
  const saveTexts = useRef(new Map<string, () => string>());
  const addSaveText = useCallback((sceneId: string, read: () => string) => {
    saveTexts.current.set(sceneId, read);
    return () => {
      if (saveTexts.current.get(sceneId) === read) saveTexts.current.delete(sceneId);
    };
  }, []);
  const storedText = useCallback(
    (sceneId: string) => saveTexts.current.get(sceneId)?.() ?? null,
    [],
  );
  useAutoRevisions(
    projectId,
    selectedSceneId,
    null,
    sceneText,
    () => setAutoRevisions((n) => n + 1),
    storedText,
  );

  const selectedRef = useRef(selectedSceneId);
  const selectScene = useCallback(
    (sceneId: string) => {
      if (selectedRef.current === sceneId) return;
      selectedRef.current = sceneId;
      writeLastScene(projectId, sceneId);
      setSelectedSceneId(sceneId);
      setOpening(null);
      setSceneDetails(null);
      setSceneText(null);
      setRestore(null);
      setRestoreKeys(null);
      setKeyOpened(null);
    },
    [projectId],
  );

  // The order of the open scene's chapter as last loaded: a key pressed while the
  // next scene loads moves on from that one, so no press is lost.
  const chapterOrder = useRef<string[]>([]);
  useEffect(() => {
    if (sceneDetails) chapterOrder.current = sceneDetails.chapterScenes.map((s) => s.id);
  }, [sceneDetails]);
  useEffect(() => {
    // Hidden behind another mode, Write leaves the author's keys alone.
    if (!writeShown) return;
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || !event.shiftKey) return;
      if (modeForKeys() !== 'write') return;
      const step = ['[', '{'].includes(event.key) ? -1 : [']', '}'].includes(event.key) ? 1 : 0;
      if (step === 0) return;
      event.preventDefault();
      const order = chapterOrder.current;
      const at = selectedRef.current ? order.indexOf(selectedRef.current) : -1;
      const target = at >= 0 ? order[at + step] : undefined;
      if (!target) return;
      selectScene(target);
      setKeyOpened(target);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [writeShown, selectScene]);

  const dataRef = useRef(canvasData);
  useEffect(() => {
    dataRef.current = canvasData;
  }, [canvasData]);
  const sceneSaved = useCallback(
    (sceneId: string, pair: ScenePair) =>
      setSaved((was) => addSavedScene(was, dataRef.current, sceneId, pair)),
    [],
  );
  const savedScenes = savedFor(saved, canvasData);
  const shownData = useMemo(() => {
    const scenes = listWithSaved(canvasData.scenes, savedScenes);
    return scenes === canvasData.scenes ? canvasData : { ...canvasData, scenes };
  }, [canvasData, savedScenes]);
  const shownDetails = useMemo(
    () =>
      sceneDetails && {
        ...sceneDetails,
        scene: withSaved(sceneDetails.scene, savedScenes),
        chapterScenes: listWithSaved(sceneDetails.chapterScenes, savedScenes),
      },
    [sceneDetails, savedScenes],
  );

  useEffect(() => {
    if (selectedSceneId) writeLastScene(projectId, selectedSceneId);
    // The start-up choice is stored once; later choices store themselves.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!pendingSceneId) return;
    if (!isTempId(pendingSceneId)) {
      selectScene(pendingSceneId);
      setPendingSceneId(null);
      return;
    }
    let live = true;
    storedId(pendingSceneId).then(
      (id) => {
        if (!live) return;
        selectScene(id);
        setPendingSceneId(null);
      },
      () => {
        if (live) setPendingSceneId(null);
      },
    );
    return () => {
      live = false;
    };
  }, [pendingSceneId, selectScene, setPendingSceneId]);

  // The screen's previous and next buttons go with the screen they were on, as
  // the scene list's entries go with the list, and the keys typed next would
  // reach nothing: the scene they open takes the caret into its text, as one
  // opened by the scene keys does, and the keys typed while it loads are held
  // for it (the workspace's own element has the focus meanwhile).
  const held = useEditStart(keyOpened !== null && keyOpened === selectedSceneId);
  const { begin: holdKeys } = held;
  const stepToScene = useCallback(
    (sceneId: string) => {
      if (selectedRef.current === sceneId) return;
      selectScene(sceneId);
      setKeyOpened(sceneId);
      holdKeys(null);
    },
    [selectScene, holdKeys],
  );
  const catcher = {
    ...held.catcher,
    // The scene and mode keys stay the window's.
    onKeyDown: (e: ReactKeyboardEvent<HTMLDivElement>) => {
      if (!e.ctrlKey && !e.metaKey) held.catcher.onKeyDown(e);
    },
  };

  // The restore is stored already; it goes into the screen only while its scene is
  // the one open. Answered after the author went on to another scene, the screen
  // shown then would take it as typed, and its autosave store it over that
  // scene's own words (the keys held meanwhile are that scene's already).
  const onRestoreRevision = useCallback(
    (sceneId: string, title: string, content: string, keys: EditStart | null) => {
      if (selectedRef.current !== sceneId) return;
      setRestore({ title, content });
      setSceneText(content);
      if (keys) setRestoreKeys(keys);
    },
    [],
  );
  const holdRestoreKeys = useCallback(() => holdKeys(null), [holdKeys]);

  // Write's tab pressed with no scene to open: no text will take the keys.
  useEffect(() => {
    if (!selectedSceneId) tabKeys?.release();
  }, [selectedSceneId, tabKeys]);

  const onModeChange = useCallback((mode: ScreenMode) => setFocus(mode === 'writing'), []);
  const backToPlan = () => setActiveMode('plan');

  const panelProps = {
    data: shownData,
    selectedSceneId,
    sceneDetails: shownDetails,
    projectId,
    sceneContent: sceneText,
    onRestoreRevision,
    holdKeys: holdRestoreKeys,
    giveKeys: setRestoreKeys,
    autoRevisions,
  };

  let main;
  if (selectedSceneId) {
    main = (
      <OpenScene
        key={selectedSceneId}
        projectId={projectId}
        sceneId={selectedSceneId}
        opening={opening}
        shown={shown}
        active={writeShown}
        focusText={keyOpened === selectedSceneId}
        heldKeys={keyOpened === selectedSceneId ? held.start : null}
        // The keys typed meanwhile wait for that scene, not the one open.
        tabKeys={waiting ? null : tabKeys}
        restore={restore}
        restoreKeys={restoreKeys}
        onDetails={setSceneDetails}
        onSaved={sceneSaved}
        addSaveText={addSaveText}
        onNavigateScene={stepToScene}
        onModeChange={onModeChange}
        onContentChange={setSceneText}
        onBackToPlan={backToPlan}
      />
    );
  } else if (canvasData.scenes.length === 0) {
    main = (
      <div className="write-empty">
        <BookIcon />
        <h2 className="write-empty__title">No scenes yet</h2>
        <p className="write-empty__text">
          Head over to the <strong>Plan</strong> tab to create your first chapter and scene, then
          come back here to start writing.
        </p>
        <button type="button" className="write-button" onClick={backToPlan}>
          Go to Plan
        </button>
      </div>
    );
  } else {
    main = (
      <div className="write-empty">
        <PencilIcon />
        <h2 className="write-empty__title">Select a scene to start writing</h2>
        <p className="write-empty__text">
          Choose from the manuscript tree on the left, or use <kbd>⌘⇧[</kbd> <kbd>⌘⇧]</kbd> to
          navigate between scenes.
        </p>
      </div>
    );
  }

  return (
    <div className={mobile ? 'write-workspace write-workspace--narrow' : 'write-workspace'}>
      {mobile ? (
        <>
          <div className="write-topbar">
            <button type="button" className="write-topbar__button" onClick={() => setDrawer(true)}>
              <MenuIcon />
              Scenes
            </button>
          </div>
          {drawer && (
            <div className="write-drawer-layer">
              <div className="write-drawer__backdrop" onClick={() => setDrawer(false)} />
              <div className="write-drawer" role="dialog" aria-label="Scenes">
                <div className="write-drawer__head">
                  <h2>Scenes</h2>
                  <button
                    type="button"
                    className="write-drawer__close"
                    aria-label="Close"
                    onClick={() => setDrawer(false)}
                  >
                    <CloseIcon />
                  </button>
                </div>
                <WriteSidePanel
                  {...panelProps}
                  visible
                  mobile
                  onSelectScene={(id) => {
                    stepToScene(id);
                    setDrawer(false);
                  }}
                />
              </div>
            </div>
          )}
        </>
      ) : (
        <WriteSidePanel {...panelProps} visible={!focus} onSelectScene={stepToScene} />
      )}
      <div className="write-main" {...catcher}>
        {main}
      </div>
    </div>
  );
}

interface OpenSceneProps {
  projectId: string;
  sceneId: string;
  opening: OpeningScene | null;
  /** Grows each time Write is shown after another mode: the scene is read again. */
  shown: number;
  active: boolean;
  focusText: boolean;
  /** Keys typed since a button opened the scene, for its text once it is there. */
  heldKeys: EditStart | null;
  /** Keys typed since Write's tab was pressed, the same. */
  tabKeys: EditStart | null;
  restore: ScreenRestore | null;
  /** Keys typed since a revision was clicked: the text takes them once the restore is in. */
  restoreKeys: EditStart | null;
  onDetails: (details: WriteSceneDetails | null) => void;
  onSaved: (sceneId: string, pair: ScenePair) => void;
  addSaveText: (sceneId: string, read: () => string) => () => void;
  onNavigateScene: (sceneId: string) => void;
  onModeChange: (mode: ScreenMode) => void;
  onContentChange: (html: string) => void;
  onBackToPlan: () => void;
}

/** One opened scene: its loading, then its screen. Made anew for each scene. */
function OpenScene({
  projectId,
  sceneId,
  opening,
  shown,
  active,
  focusText,
  heldKeys,
  tabKeys,
  restore,
  restoreKeys,
  onDetails,
  onSaved,
  addSaveText,
  onNavigateScene,
  onModeChange,
  onContentChange,
  onBackToPlan,
}: OpenSceneProps) {
  const load = useSceneLoader(projectId, sceneId, shown, opening);
  const sceneSaved = useCallback((pair: ScenePair) => onSaved(sceneId, pair), [onSaved, sceneId]);
  const sceneSaveText = useCallback(
    (read: () => string) => addSaveText(sceneId, read),
    [addSaveText, sceneId],
  );
  const { scene, setScene, bookId, chapterScenes, loading } = load;
  // The scene went while its screen was open (deleted or merged in Plan, or not in a
  // restored database): the screen stays, read-only, so its words can be copied.
  const [saveGone, setSaveGone] = useState(false);
  const gone = load.gone || saveGone;

  const details = useMemo<WriteSceneDetails | null>(
    () =>
      scene && !loading
        ? {
            scene,
            setScene,
            bookId,
            perspectiveId: null,
            activePerspective: null,
            chapterScenes,
            sceneCharacters: load.sceneCharacters,
            scenePlaces: load.scenePlaces,
            allCharacters: load.allCharacters,
            allPlaces: load.allPlaces,
            onRefetch: load.refetch,
          }
        : null,
    [
      scene,
      setScene,
      bookId,
      chapterScenes,
      loading,
      load.sceneCharacters,
      load.scenePlaces,
      load.allCharacters,
      load.allPlaces,
      load.refetch,
    ],
  );
  useEffect(() => {
    if (details) onDetails(details);
  }, [details, onDetails]);
  // No text will take the keys held for a scene that did not load.
  useEffect(() => {
    if (loading || scene) return;
    heldKeys?.release();
    tabKeys?.release();
  }, [loading, scene, heldKeys, tabKeys]);

  if (loading) {
    return (
      <div className="write-loading">
        <span className="write-spinner" aria-hidden="true" />
        Loading scene...
      </div>
    );
  }
  // A failed refetch keeps the open screen and what it holds; only a scene that
  // never loaded shows the error.
  const errorView = (
    <div className="write-error">
      <p className="write-error__text">{load.error || SCENE_NOT_FOUND}</p>
      <button type="button" className="write-button" onClick={onBackToPlan}>
        Back to Plan
      </button>
    </div>
  );
  if (!scene) return errorView;
  const screen = (
    <SceneEditorScreen
      projectId={projectId}
      bookId={bookId}
      scene={scene}
      chapterScenes={chapterScenes}
      onNavigateScene={onNavigateScene}
      onModeChange={onModeChange}
      onContentChange={onContentChange}
      restore={restore}
      restoreKeys={restoreKeys}
      shown={shown}
      gone={gone}
      onGone={() => setSaveGone(true)}
      active={active}
      focusText={focusText}
      heldKeys={heldKeys}
      tabKeys={tabKeys}
      onSaved={sceneSaved}
      addSaveText={sceneSaveText}
    />
  );
  // The screen keeps its place in the tree, so what it holds stays when the notice comes.
  return (
    <>
      {gone && <div className="write-gone">{errorView}</div>}
      {screen}
    </>
  );
}
