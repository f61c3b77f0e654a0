// Drops on the board: a note or frame from the create panel, or a character or
// place from the story bible, placed where it was dropped.
import { useCallback, type DragEvent } from 'react';
import { fetchCanvasData } from '../shell/commands';
import type { CanvasRecords } from './useCanvasRecords';
import type { LayoutSaving } from './useLayoutSaving';
import type { NoteAndFrameActions } from './useNoteAndFrameActions';
import { log } from './failureLog';

export function useCanvasDrop(
  records: CanvasRecords,
  layout: LayoutSaving,
  { createNoteAt, createFrameAt }: NoteAndFrameActions,
): { onDrop: (e: DragEvent) => void; onDragOver: (e: DragEvent) => void } {
  const { projectId, setData } = records;
  const { slotsRef, savePositionsWith } = layout;

  const dropPoint = useCallback(
    (e: DragEvent) => {
      if (slotsRef.current.screenToFlow)
        return slotsRef.current.screenToFlow({ x: e.clientX, y: e.clientY });
      const r = slotsRef.current.board?.getBoundingClientRect();
      return { x: e.clientX - (r?.left ?? 0), y: e.clientY - (r?.top ?? 0) };
    },
    [slotsRef],
  );

  const onDragOver = useCallback((e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = Array.from(e.dataTransfer.types).includes(
      'application/vesprel-create',
    )
      ? 'copy'
      : 'move';
  }, []);

  const onDrop = useCallback(
    (e: DragEvent) => {
      e.preventDefault();
      const point = dropPoint(e);
      const create = e.dataTransfer.getData('application/vesprel-create');
      if (create) {
        let payload: { createType?: string; color?: string; width?: number; height?: number };
        try {
          payload = JSON.parse(create);
        } catch {
          return;
        }
        if (payload.createType === 'note')
          void createNoteAt(point, payload.color || 'yellow', 'Failed to create note:');
        else if (payload.createType === 'frame')
          void createFrameAt(point, { width: payload.width || 600, height: payload.height || 400 });
        return;
      }
      const entity = e.dataTransfer.getData('application/vesprel-entity');
      if (!entity) return;
      let ref: { entityType?: string; entityId?: string };
      try {
        ref = JSON.parse(entity);
      } catch {
        return;
      }
      // Only the story bible's records are placed this way: every scene is on the
      // board already, and a stored book or chapter position would turn every
      // scene position into an offset from it.
      if ((ref.entityType !== 'character' && ref.entityType !== 'place') || !ref.entityId) return;
      if (slotsRef.current.liveNodes.some((n) => n.id === `${ref.entityType}:${ref.entityId}`))
        return;
      savePositionsWith([
        {
          entity_type: ref.entityType,
          entity_id: ref.entityId,
          x: point.x,
          y: point.y,
          width: 220,
          height: 100,
          collapsed: false,
        },
      ])
        .then(() => fetchCanvasData(projectId))
        .then((fresh) => setData(fresh))
        .catch(log('Failed to place entity on canvas:'));
    },
    [dropPoint, slotsRef, savePositionsWith, createNoteAt, createFrameAt, projectId, setData],
  );

  return { onDrop, onDragOver };
}
