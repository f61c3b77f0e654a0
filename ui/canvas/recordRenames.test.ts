import { describe, expect, test, vi } from 'vitest';
import type { CanvasData } from '../shell/records';
import { tempId } from './canvasState';
import {
  currentId,
  currentNodeId,
  onRecordRenamed,
  recordNotCreated,
  registerOpenBox,
  renameRecord,
  reopenedBox,
  storedId,
} from './recordRenames';
import { emptyData, note } from './testData';

function state(noteId: string) {
  let data: CanvasData = { ...emptyData(), notes: [note(noteId)] };
  const setData = (update: CanvasData | ((d: CanvasData) => CanvasData)) => {
    data = typeof update === 'function' ? update(data) : update;
  };
  return { setData, get: () => data };
}

describe('record renames', () => {
  test('an edit made before the create answers is sent under the stored id', async () => {
    const temp = tempId();
    const board = state(temp);
    const sent = storedId(temp);
    const heard = vi.fn();
    const stop = onRecordRenamed(heard);
    renameRecord(board.setData, 'note', temp, 'n1');
    stop();
    await expect(sent).resolves.toBe('n1');
    await expect(storedId(temp)).resolves.toBe('n1');
    expect(currentId(temp)).toBe('n1');
    expect(currentNodeId(`note:${temp}`)).toBe('note:n1');
    expect(board.get().notes?.map((n) => n.id)).toEqual(['n1']);
    expect(heard).toHaveBeenCalledWith('note', temp, 'n1');
  });

  test('a stored id is answered at once; a failed create drops the edits waiting for it', async () => {
    await expect(storedId('stored')).resolves.toBe('stored');
    const temp = tempId();
    const sent = storedId(temp);
    recordNotCreated(temp);
    await expect(sent).rejects.toBe(temp);
    // Asked after the create failed: nothing will answer, so it does not wait.
    await expect(storedId(temp)).rejects.toBe(temp);
  });

  test('an open box sends what it holds before the renaming and opens again under the new id', () => {
    const temp = tempId();
    const board = state(temp);
    const order: string[] = [];
    registerOpenBox(`note:${temp}`, {
      flush: () => order.push(`flush while ${board.get().notes?.[0].id}`),
      selection: () => ({ from: 3, to: 3 }),
      content: () => ({ type: 'doc' }),
    });
    renameRecord(board.setData, 'note', temp, 'n2');
    expect(order).toEqual([`flush while ${temp}`]);
    expect(reopenedBox('note:n2')).toEqual({
      selection: { from: 3, to: 3 },
      content: { type: 'doc' },
    });
    // The box drawn anew takes the mark when it opens.
    registerOpenBox('note:n2', { flush: () => {}, selection: () => null, content: () => null })();
    expect(reopenedBox('note:n2')).toBeNull();
  });

  test("every field open on the record opens again under the new id, whatever it edits; another record's stays", () => {
    const temp = tempId();
    const other = tempId();
    const board = state(temp);
    const field = (text: string) => ({
      flush: () => {},
      selection: () => ({ from: text.length, to: text.length }),
      content: () => text,
    });
    registerOpenBox(`scene-title:${temp}`, field('Tide'));
    registerOpenBox(`scene-mood:${temp}`, field('calm'));
    registerOpenBox(`scene-title:${other}`, field('Ebb'));
    renameRecord(board.setData, 'scene', temp, 's9');
    expect(reopenedBox('scene-title:s9')).toEqual({
      selection: { from: 4, to: 4 },
      content: 'Tide',
    });
    expect(reopenedBox('scene-mood:s9')).toEqual({
      selection: { from: 4, to: 4 },
      content: 'calm',
    });
    expect(reopenedBox(`scene-title:${other}`)).toBeNull();
  });

  test('keys typed between the renaming and the new drawing go with the box, also once the old box is gone', () => {
    const temp = tempId();
    const board = state(temp);
    let typed = 'Tide';
    const remove = registerOpenBox(`note:${temp}`, {
      flush: () => {},
      selection: () => ({ from: typed.length + 1, to: typed.length + 1 }),
      content: () => typed,
    });
    renameRecord(board.setData, 'note', temp, 'n3');
    typed = 'Tides';
    expect(reopenedBox('note:n3')).toEqual({ selection: { from: 6, to: 6 }, content: 'Tides' });
    typed = 'Tides t';
    remove();
    typed = 'gone';
    expect(reopenedBox('note:n3')).toEqual({ selection: { from: 8, to: 8 }, content: 'Tides t' });
  });
});
