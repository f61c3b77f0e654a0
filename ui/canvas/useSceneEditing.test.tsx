import { renderHook } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { reparentScene } from '../shell/commands';
import type { CanvasData } from '../shell/records';
import { hasWaitingSaves } from '../shell/waitingSaves';
import { tempId } from './canvasState';
import { renameRecord } from './recordRenames';
import { book, chapter, emptyData, scene } from './testData';
import type { CanvasRecords } from './useCanvasRecords';
import { useSceneEditing } from './useSceneEditing';

vi.mock('../shell/commands', () => ({ reparentScene: vi.fn(), updateScene: vi.fn() }));
const moved = vi.mocked(reparentScene);

test('a card moved to another chapter before its create answers moves under its stored id', async () => {
  const made = tempId();
  const card = scene(made, 'c1', 'b1', 1);
  let data: CanvasData = {
    ...emptyData(),
    books: [book('b1', 1)],
    chapters: [chapter('c1', 'b1', 1), chapter('c2', 'b1', 2)],
    scenes: [card],
  };
  const setData = (update: CanvasData | ((d: CanvasData) => CanvasData)) => {
    data = typeof update === 'function' ? update(data) : update;
  };
  const revertAfterFailure = vi.fn();
  const records = {
    projectId: 'p1',
    setData,
    dataRef: { current: data },
    revertAfterFailure,
  } as unknown as CanvasRecords;
  moved.mockResolvedValue({
    scene: { ...scene, id: 's9', chapter_id: 'c2', sequence: 4 },
  } as never);
  const { result } = renderHook(() => useSceneEditing(records));

  result.current.moveScene(made, 'c2');
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(moved).not.toHaveBeenCalled();
  // A mode switch meanwhile waits for the move.
  expect(hasWaitingSaves()).toBe(true);
  renameRecord(setData, 'scene', made, 's9');
  await vi.waitFor(() => expect(data.scenes[0]?.sequence).toBe(4));
  expect(moved).toHaveBeenCalledWith('p1', 's9', 'c2');
  expect(data.scenes.map((s) => [s.id, s.chapter_id])).toEqual([['s9', 'c2']]);
  expect(revertAfterFailure).not.toHaveBeenCalled();
});
