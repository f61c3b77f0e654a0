import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from './bridge';
import { dropStartedLoad, projectAddress, startProjectLoad, takeProjectLoad } from './projectLoad';
import { emptyData } from '../canvas/testData';

vi.mock('./bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

// What the start-up script does with the address it opens on.
const startLoadForAddress = (hash: string) => {
  const address = projectAddress(hash);
  if (address) startProjectLoad(address);
};

const scene = { id: 's1', chapter_id: 'c1', book_id: 'b1', sequence: 0, title: 'Lamp' };
const answers: Record<string, unknown> = {
  list_projects: [{ id: 'p1', title: 'Salt Road' }],
  fetch_canvas_data: emptyData(),
  list_project_scenes: [scene],
  get_scene: { ...scene, content: '<p>Gulls.</p>', characters: [], places: [] },
  list_scenes: [scene],
  list_characters: [],
  list_places: [],
};

beforeEach(() => {
  invoke.mockReset();
  invoke.mockImplementation(async (command: string) => answers[command]);
});
afterEach(dropStartedLoad);

describe('projectAddress', () => {
  it.each([
    ['#/projects/p1?mode=write&scene=s1', { projectId: 'p1', mode: 'write', sceneId: 's1' }],
    ['#/projects/p1', { projectId: 'p1', mode: 'plan', sceneId: null }],
    ['#/projects/p1/', { projectId: 'p1', mode: 'plan', sceneId: null }],
    ['#/projects/p1?mode=plan&scene=s1', { projectId: 'p1', mode: 'plan', sceneId: null }],
    ['#/projects/p1?mode=finalize', { projectId: 'p1', mode: 'finalize', sceneId: null }],
    ['#/projects/p%201?mode=edit&scene=s1', { projectId: 'p 1', mode: 'write', sceneId: 's1' }],
    ['', null],
    ['#/', null],
    ['#/settings', null],
    ['#/projects', null],
    ['#/projects/p1/more', null],
    ['#/projects/%E0%A4%A', null],
  ])('%j names %j', (hash, address) => {
    expect(projectAddress(hash)).toEqual(address);
  });
});

describe('the load begun at start-up', () => {
  it.each([
    ['#/projects/p1?mode=write&scene=s1', 'p1', 's1'],
    ['#/projects/p1?mode=plan&scene=s1', 'p1', null],
  ])(
    '%s loads project %s with scene %s, and the page takes it',
    async (hash, projectId, sceneId) => {
      startLoadForAddress(hash);
      expect(invoke.mock.calls).toEqual([['list_projects']]);
      const load = takeProjectLoad(projectId, sceneId);
      await load;
      const sent = invoke.mock.calls.length;
      // Taken once: the same project opened again is read afresh.
      await takeProjectLoad(projectId, sceneId);
      expect(invoke.mock.calls.length).toBe(sent * 2);
    },
  );

  it('is read afresh for another project or scene, and never once the first page is drawn', async () => {
    startLoadForAddress('#/projects/p1?mode=write&scene=s1');
    await takeProjectLoad('p1', null);
    expect(invoke.mock.calls.filter(([c]) => c === 'list_projects')).toHaveLength(2);

    invoke.mockClear();
    startLoadForAddress('#/projects/p1');
    dropStartedLoad();
    await takeProjectLoad('p1', null);
    expect(invoke.mock.calls.filter(([c]) => c === 'list_projects')).toHaveLength(2);
  });

  it('hands over the records and the scene read, or no scene when it cannot be read', async () => {
    startLoadForAddress('#/projects/p1?mode=write&scene=s1');
    const loaded = await takeProjectLoad('p1', 's1');
    expect(loaded.title).toBe('Salt Road');
    expect(loaded.openingScene?.reading.scene.content).toBe('<p>Gulls.</p>');

    invoke.mockImplementation(async (command: string) =>
      command === 'get_scene' ? Promise.reject('busy') : answers[command],
    );
    expect((await takeProjectLoad('p1', 's1')).openingScene).toBeNull();
  });

  it('rejects with the list failure and asks nothing more', async () => {
    invoke.mockRejectedValueOnce('pool timed out');
    startLoadForAddress('#/projects/p1?mode=write&scene=s1');
    await expect(takeProjectLoad('p1', 's1')).rejects.toBe('pool timed out');
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});
