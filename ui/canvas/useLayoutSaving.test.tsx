import { renderHook } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { saveCanvasConnections } from '../shell/commands';
import type { CanvasData } from '../shell/records';
import type { CanvasEdge } from './canvasModel';
import { tempId } from './canvasState';
import type { CanvasSlots } from './canvasSlots';
import { recordNotCreated, renameRecord } from './recordRenames';
import { emptyData } from './testData';
import type { CanvasRecords } from './useCanvasRecords';
import { useLayoutSaving } from './useLayoutSaving';

vi.mock('../shell/commands', () => ({ saveCanvasConnections: vi.fn() }));
const saved = vi.mocked(saveCanvasConnections);

beforeEach(() => {
  saved.mockReset();
  saved.mockResolvedValue(null);
});

function board() {
  let data: CanvasData = emptyData();
  const setData = (update: CanvasData | ((d: CanvasData) => CanvasData)) => {
    data = typeof update === 'function' ? update(data) : update;
  };
  const records = {
    projectId: 'p1',
    setData,
    dataRef: { current: data },
  } as unknown as CanvasRecords;
  const slots = { current: { liveNodes: [] } as unknown as CanvasSlots };
  const { result } = renderHook(() => useLayoutSaving(records, slots));
  return { saving: result.current, setData };
}

const link = (from: string, to: string): CanvasEdge =>
  ({ id: `e-${from}-${to}`, source: `scene:${from}`, target: `scene:${to}` }) as CanvasEdge;
const sentLinks = () =>
  saved.mock.calls.map(([, list]) => list.map((c) => `${c.from_id}>${c.to_id}`));
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

test('links to a card whose create has not answered are stored under its stored id, in order', async () => {
  const { saving, setData } = board();
  const made = tempId();
  saving.saveLinkConnections([link('s1', made)]);
  saving.saveLinkConnections([link('s1', made), link('s2', 's3')]);
  await settled();
  expect(saved).not.toHaveBeenCalled();
  renameRecord(setData, 'scene', made, 's9');
  await saving.connectionSave.current;
  expect(sentLinks()).toEqual([['s1>s9'], ['s1>s9', 's2>s3']]);
});

test('a link to a record whose create failed is left out; links between stored records go at once', async () => {
  const { saving } = board();
  saving.saveLinkConnections([link('s1', 's2')]);
  expect(sentLinks()).toEqual([['s1>s2']]);
  const failed = tempId();
  saving.saveLinkConnections([link('s1', 's2'), link(failed, 's2')]);
  recordNotCreated(failed);
  await saving.connectionSave.current;
  expect(sentLinks()).toEqual([['s1>s2'], ['s1>s2']]);
});
