// The frame of one open project: owns the project context, shows the top bar and
// the three mode panels. The mode lives in the `mode` query value so a reload
// returns to it; each panel is mounted the first time its mode is shown and from
// then on only hidden, so it keeps its state while another mode is shown. What a
// panel shows is read again from the store each time it is shown again.
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useMemo,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from 'react';
import { keepsDefault } from '../canvas/heldKeys';
import { useEditStart, type EditStart } from '../canvas/useEditStart';
import { fetchCanvasData } from './commands';
import { ErrorBoundary } from './ErrorBoundary';
import { ModeContext, type ModeContextValue } from './ModeContext';
import { modePanel } from './modePanels';
import { modeFromQuery, modes, setModeChosen, type Mode } from './modes';
import { ProjectTopBar } from './ProjectTopBar';
import type { OpeningScene } from '../write/sceneRead';
import type { CanvasData } from './records';
import { useAppRouter } from './useAppRouter';
import { useQueryParams } from './useQueryParams';
import { abandonWaitingSaves } from './waitingSaves';

// The export dialog is a chunk of its own, fetched when it is first opened.
const ExportBookDialog = lazy(() =>
  import('../export/ExportBookDialog').then((m) => ({ default: m.ExportBookDialog })),
);

export interface ProjectWorkspaceProps {
  projectId: string;
  projectTitle: string;
  initialCanvasData: CanvasData;
  /** The scene the address opens Write on, read while the project loaded. */
  openingScene?: OpeningScene | null;
  onOpenSettings: () => void;
}

export function ProjectWorkspace({
  projectId,
  projectTitle,
  initialCanvasData,
  openingScene: readAhead = null,
  onOpenSettings,
}: ProjectWorkspaceProps) {
  const query = useQueryParams();
  const router = useAppRouter();
  const activeMode = modeFromQuery(query.get('mode'));
  const [canvasData, setCanvasData] = useState(initialCanvasData);
  const [pendingSceneId, setPendingSceneId] = useState<string | null>(() => query.get('scene'));
  // Only a Write panel drawn at once may take it: one shown later reads afresh.
  const [openingScene] = useState(() => (activeMode === 'write' ? readAhead : null));
  const [visited, setVisited] = useState<ReadonlySet<Mode>>(() => new Set([activeMode]));
  const [exportOpen, setExportOpen] = useState(false);

  const [shown, setShown] = useState({ mode: activeMode, count: 0 });
  // Nothing of this project's screens is sent once the page has gone.
  useEffect(() => abandonWaitingSaves, []);

  // Adjusting state while rendering: the newly shown mode joins the set before
  // anything is committed, and nothing ever leaves it.
  if (!visited.has(activeMode)) setVisited(new Set(visited).add(activeMode));
  if (shown.mode !== activeMode) setShown({ mode: activeMode, count: shown.count + 1 });
  const { mode: shownMode, count: shownCount } = shown;

  // The project's records as stored now, for Write's scene list, Finalize's books
  // and the export dialog. The plan canvas reads its own copy when it is shown and
  // hands it up, so Plan needs no second read.
  useEffect(() => {
    if (shownCount === 0 || shownMode === 'plan') return;
    let current = true;
    fetchCanvasData(projectId).then(
      (fresh) => current && setCanvasData(fresh),
      // The records held stay shown; the next mode shown reads them again.
      () => {},
    );
    return () => {
      current = false;
    };
  }, [shownCount, shownMode, projectId]);

  const showMode = useCallback(
    (mode: string, onStay?: () => void) => {
      const next = new URLSearchParams(query.toString());
      next.set('mode', mode);
      // Text typed in Write that waits for its autosave is stored before the next
      // mode reads the book (the router waits for it, as for any move).
      router.replace(`?${next.toString()}`, { onStay });
    },
    [query, router],
  );
  const setActiveMode = useCallback((mode: string) => showMode(mode), [showMode]);

  // A tab pressed keeps the focus, and a Space or Enter typed next would press
  // it again while the letters went on into whatever text still held the
  // selection, maybe in a mode being hidden. From the press until the mode is
  // shown (the switch waits for the saves waiting) the keys are held on an
  // element of the page's own, so none reaches a hidden mode; Write's open
  // scene then takes them into its text.
  const tabHold = useEditStart(true);
  const { begin: holdKeys } = tabHold;
  const [tabKeys, setTabKeys] = useState<{ mode: Mode; start: EditStart } | null>(null);
  const chooseMode = useCallback(
    (mode: Mode) => {
      window.getSelection()?.removeAllRanges();
      const held = holdKeys(null);
      // Once taken or dropped, the hold is over: nothing later takes it again.
      const start: EditStart = {
        ...held,
        release: () => {
          setTabKeys((was) => (was?.start === start ? null : was));
          return held.release();
        },
      };
      setTabKeys({ mode, start });
      setModeChosen(mode);
      showMode(mode, () => {
        setModeChosen(null);
        start.release();
      });
    },
    [holdKeys, showMode],
  );
  // Whichever way the mode changed (or the page went), no switch waits any more.
  useEffect(() => {
    setModeChosen(null);
    return () => setModeChosen(null);
  }, [activeMode]);
  const shownTabKeys = tabKeys?.mode === activeMode ? tabKeys.start : null;
  useEffect(() => {
    if (activeMode !== 'write') shownTabKeys?.release();
  }, [activeMode, shownTabKeys]);
  // Only for Write shown: its scene stays drawn while hidden, and taking another
  // mode's keys before they were dropped, it would type them into its text.
  const writeKeys = activeMode === 'write' ? shownTabKeys : null;
  const keyCatcher = {
    ...tabHold.catcher,
    // The window's shortcuts stay the window's.
    onKeyDown: (e: ReactKeyboardEvent<HTMLDivElement>) => {
      if (e.ctrlKey || e.metaKey) return;
      tabHold.catcher.onKeyDown(e);
      // Once the mode is there the keys go on to its own handlers, but no text:
      // the engine would put letters into the selection a hidden mode left.
      if (e.target === e.currentTarget && !keepsDefault(e.nativeEvent)) e.preventDefault();
    },
  };

  const context = useMemo<ModeContextValue>(
    () => ({
      activeMode,
      shownCount,
      setActiveMode,
      chooseMode,
      tabKeys: writeKeys,
      projectId,
      projectTitle,
      canvasData,
      setCanvasData,
      pendingSceneId,
      setPendingSceneId,
      openingScene,
    }),
    [
      activeMode,
      shownCount,
      setActiveMode,
      chooseMode,
      writeKeys,
      projectId,
      projectTitle,
      canvasData,
      pendingSceneId,
      openingScene,
    ],
  );

  return (
    <ModeContext.Provider value={context}>
      <div className="project-workspace">
        <div className="project-workspace__keys" {...keyCatcher} />
        <ProjectTopBar onOpenSettings={onOpenSettings} onOpenExport={() => setExportOpen(true)} />
        <main className="mode-area">
          {modes
            .filter((mode) => visited.has(mode))
            .map((mode) => (
              <div key={mode} className="mode-layer" data-mode={mode} hidden={mode !== activeMode}>
                <ErrorBoundary>
                  <Suspense fallback={null}>
                    <ModePanel mode={mode} />
                  </Suspense>
                </ErrorBoundary>
              </div>
            ))}
        </main>
        {exportOpen && (
          <Suspense fallback={null}>
            <ExportBookDialog
              open
              projectId={projectId}
              books={canvasData.books}
              onClose={() => setExportOpen(false)}
            />
          </Suspense>
        )}
      </div>
    </ModeContext.Provider>
  );
}

// A panel keeps the component it was first drawn with: a lazy one stays lazy
// after its code arrives, so the panel is never drawn anew and keeps its state.
function ModePanel({ mode }: { mode: Mode }) {
  const [Panel] = useState(() => modePanel(mode));
  return <Panel />;
}
