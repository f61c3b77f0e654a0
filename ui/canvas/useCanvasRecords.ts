// The project's records while the canvas is open: the copy every action changes
// at once, its reload from the store (after a failed command, and each time Plan
// is shown after another mode), and the board's nodes and links built from it. The
// first copy takes the positions of the last save from the position cache; a
// reload drops the cache, as the store then holds the truth.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type RefObject,
  type SetStateAction,
} from 'react';
import { fetchCanvasData } from '../shell/commands';
import type { CanvasData } from '../shell/records';
import {
  buildCanvasEdges,
  buildCanvasNodes,
  buildSceneColors,
  type CanvasEdge,
  type CanvasNode,
} from './canvasModel';
import { clearPositionCache, readPositionCache } from './positionCache';

export const REVERT_TEXT = 'Action failed — reverting';

export interface CanvasRecordsOptions {
  projectId: string;
  /** Read once, when the canvas mounts. */
  initialData: CanvasData;
  onDataChange: (data: CanvasData) => void;
  /** Grows each time Plan is shown after another mode; 0 while no other was shown. */
  shown: number;
  showToast: (text: string) => void;
}

/** The records and the handles every action of the canvas works through. */
export interface CanvasRecords {
  projectId: string;
  data: CanvasData;
  setData: Dispatch<SetStateAction<CanvasData>>;
  /** The latest records, for callbacks that must not change with them. */
  dataRef: RefObject<CanvasData>;
  reloadCanvasData: () => Promise<void>;
  /** Shows the failure notice and takes the records as stored. */
  revertAfterFailure: () => void;
  /** The perspective each scene card shows, by scene id. */
  activePerspectives: Record<string, string>;
  setActivePerspectives: Dispatch<SetStateAction<Record<string, string>>>;
  nodes: CanvasNode[];
  edges: CanvasEdge[];
}

export function useCanvasRecords({
  projectId,
  initialData,
  onDataChange,
  shown,
  showToast,
}: CanvasRecordsOptions): CanvasRecords {
  const [data, setData] = useState<CanvasData>(() => readPositionCache(initialData, projectId));
  const [activePerspectives, setActivePerspectives] = useState<Record<string, string>>({});
  const dataRef = useRef(data);
  const reportChange = useRef(onDataChange);

  useEffect(() => {
    dataRef.current = data;
    reportChange.current(data);
  }, [data]);
  useEffect(() => {
    reportChange.current = onDataChange;
  });

  const reloadCanvasData = useCallback(async () => {
    clearPositionCache(projectId);
    const fresh = await fetchCanvasData(projectId);
    setData(fresh);
  }, [projectId]);

  const revertAfterFailure = useCallback(() => {
    showToast(REVERT_TEXT);
    reloadCanvasData().catch(() => {});
  }, [showToast, reloadCanvasData]);

  // Shown after another mode, also for the first time: the records given at mount
  // may be older than what the other modes stored, so take them as stored now.
  // A read at mount lays the cached positions over them, as the mount itself does.
  const readAt = useRef(0);
  const mounting = useRef(true);
  useEffect(() => {
    const atMount = mounting.current;
    mounting.current = false;
    if (shown === readAt.current) return;
    readAt.current = shown;
    fetchCanvasData(projectId)
      .then((fresh) => setData(atMount ? readPositionCache(fresh, projectId) : fresh))
      .catch(() => {});
  }, [shown, projectId]);

  // The board's nodes do not depend on the links, so a link change leaves the
  // nodes (and a pending position save) alone.
  const nodes = useMemo(
    () => buildCanvasNodes({ ...data, connections: [] }, activePerspectives),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      data.books,
      data.chapters,
      data.scenes,
      data.characters,
      data.places,
      data.notes,
      data.frames,
      data.positions,
      data.scene_characters,
      data.scene_places,
      data.perspectives,
      data.perspective_characters,
      data.perspective_places,
      activePerspectives,
    ],
  );
  const edges = useMemo(() => buildCanvasEdges(data, buildSceneColors(data)), [data]);

  return {
    projectId,
    data,
    setData,
    dataRef,
    reloadCanvasData,
    revertAfterFailure,
    activePerspectives,
    setActivePerspectives,
    nodes,
    edges,
  };
}
