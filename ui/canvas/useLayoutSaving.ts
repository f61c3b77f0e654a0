// Saving the board's layout: the positions of its live nodes (every position
// save goes through storePositions, which keeps the position cache) and the
// links the board reports, which the records then follow.
import { useCallback, useRef, type RefObject } from 'react';
import { saveCanvasConnections } from '../shell/commands';
import type { CanvasConnection, ConnectionInput, PositionInput } from '../shell/records';
import { toPositionInputs, type CanvasEdge, type CanvasNode } from './canvasModel';
import { storePositions } from './positionSaving';
import { connectionsToInputs, edgesToConnectionInputs } from './links';
import type { CanvasSlots } from './canvasSlots';
import type { CanvasRecords } from './useCanvasRecords';
import { log } from './failureLog';
import { isTempId } from './canvasState';
import { currentId, storedId } from './recordRenames';

const namesUncreated = (c: ConnectionInput) =>
  isTempId(currentId(c.from_id)) || isTempId(currentId(c.to_id));

/**
 * The links under the stored ids of their ends, once every create they wait for
 * has answered; a link to a record whose create failed is left out.
 */
async function withStoredIds(inputs: ConnectionInput[]): Promise<ConnectionInput[]> {
  const ends = await Promise.all(
    inputs.map((c) => Promise.all([storedId(c.from_id), storedId(c.to_id)]).catch(() => null)),
  );
  return inputs.flatMap((c, i) => {
    const stored = ends[i];
    return stored ? [{ ...c, from_id: stored[0], to_id: stored[1] }] : [];
  });
}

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
  const savesWaitingForIds = useRef(0);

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
      const send = (list: ConnectionInput[]) =>
        saveCanvasConnections(projectId, list).catch(log('Failed to save canvas connections:'));
      // A link drawn to a record whose create has not answered yet would be stored
      // under its temporary id, which names nothing at the next open, and no later
      // save follows the renaming: it waits for the stored ids. Each save sends the
      // whole list, so the ones after it wait their turn behind it.
      if (savesWaitingForIds.current === 0 && !inputs.some(namesUncreated)) {
        connectionSave.current = send(inputs);
      } else {
        savesWaitingForIds.current++;
        const stored = withStoredIds(inputs);
        connectionSave.current = connectionSave.current
          .then(() => stored)
          .then(send)
          .finally(() => savesWaitingForIds.current--);
      }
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
