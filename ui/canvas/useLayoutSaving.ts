// Saving the board's layout: the positions of its live nodes (every position
// save goes through storePositions, which keeps the position cache) and the
// links the board reports, which the records then follow.
import { useCallback, useRef, type RefObject } from 'react';
import { saveCanvasConnections } from '../shell/commands';
import type { CanvasConnection, PositionInput } from '../shell/records';
import { toPositionInputs, type CanvasEdge, type CanvasNode } from './canvasModel';
import { storePositions } from './positionSaving';
import { connectionsToInputs, edgesToConnectionInputs } from './links';
import type { CanvasSlots } from './canvasSlots';
import type { CanvasRecords } from './useCanvasRecords';
import { log } from './failureLog';

export interface LayoutSaving {
  /** What the surface shares with the controller. */
  slotsRef: RefObject<CanvasSlots>;
  /** The position list of the board's live nodes. */
  livePositions: () => PositionInput[];
  /** Saves the live positions plus `extra`, with a temporary id renamed to its stored one. */
  savePositionsWith: (extra: PositionInput[], rename?: [string, string]) => Promise<null>;
  saveNodePositions: (boardNodes: CanvasNode[]) => Promise<unknown>;
  saveLinkConnections: (boardEdges: CanvasEdge[]) => void;
  /** The last links save, for work that must follow it. */
  connectionSave: RefObject<Promise<unknown>>;
}

export function useLayoutSaving(
  records: CanvasRecords,
  slotsRef: RefObject<CanvasSlots>,
): LayoutSaving {
  const { projectId, setData, dataRef } = records;
  const connectionSave = useRef<Promise<unknown>>(Promise.resolve());

  const livePositions = useCallback(() => toPositionInputs(slotsRef.current.liveNodes), [slotsRef]);

  const savePositionsWith = useCallback(
    (extra: PositionInput[], rename?: [string, string]) => {
      let list = livePositions();
      if (rename)
        list = list.map((p) => (p.entity_id === rename[0] ? { ...p, entity_id: rename[1] } : p));
      return storePositions(projectId, [...list, ...extra]);
    },
    [projectId, livePositions],
  );

  // ---- Board reports ------------------------------------------------------

  const saveNodePositions = useCallback(
    (boardNodes: CanvasNode[]) => {
      return storePositions(projectId, toPositionInputs(boardNodes)).catch(
        log('Failed to save canvas positions:'),
      );
    },
    [projectId],
  );

  const saveLinkConnections = useCallback(
    (boardEdges: CanvasEdge[]) => {
      const inputs = edgesToConnectionInputs(boardEdges);
      connectionSave.current = saveCanvasConnections(projectId, inputs).catch(
        log('Failed to save canvas connections:'),
      );
      // The state follows the board, so a rebuild keeps the new links and the
      // other modes see them.
      if (
        JSON.stringify(inputs) === JSON.stringify(connectionsToInputs(dataRef.current.connections))
      )
        return;
      const ids = new Map<string, string>();
      for (const e of boardEdges)
        ids.set(`${e.source}|${e.target}|${e.sourceHandle ?? ''}|${e.targetHandle ?? ''}`, e.id);
      const rows: CanvasConnection[] = inputs.map((c) => ({
        id:
          ids.get(
            `${c.from_type}:${c.from_id}|${c.to_type}:${c.to_id}|${c.source_handle ?? ''}|${c.target_handle ?? ''}`,
          ) ?? `e:${c.from_type}:${c.from_id}-${c.to_type}:${c.to_id}`,
        project_id: projectId,
        from_type: c.from_type,
        from_id: c.from_id,
        to_type: c.to_type,
        to_id: c.to_id,
        connection_type: c.connection_type,
        label: c.label ?? null,
        source_handle: c.source_handle ?? null,
        target_handle: c.target_handle ?? null,
      }));
      setData((d) => ({ ...d, connections: rows }));
    },
    [dataRef, projectId, setData],
  );

  return {
    slotsRef,
    livePositions,
    savePositionsWith,
    saveNodePositions,
    saveLinkConnections,
    connectionSave,
  };
}
