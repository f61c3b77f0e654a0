import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { ModeContext, type ModeContextValue } from '../shell/ModeContext';
import type { CanvasData, SceneWithTitles } from '../shell/records';
import type { Editor } from '@tiptap/react';
import { contentDigest } from './sidePanelModel';
import { AUTO_REVISION_INTERVAL } from './useAutoRevisions';
import { WriteWorkspace } from './WriteWorkspace';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn(), convertFileSrc: (p: string) => p }));
const invoke = vi.mocked(bridge.invoke);

const scene = (id: string, chapter_id: string, sequence: number, title: string) =>
  ({
    id,
    chapter_id,
    sequence,
    title,
    content: `<p>${title} text</p>`,
    book_id: 'b1',
    status: 'draft',
    word_count: 2,
  }) as SceneWithTitles;

const scenes = [scene('s2', 'c2', 0, 'Second'), scene('s1', 'c1', 0, 'First')];
const data = {
  books: [{ id: 'b1', sequence: 0, title: 'Book' }],
  chapters: [
    { id: 'c1', book_id: 'b1', sequence: 0, title: 'One' },
    { id: 'c2', book_id: 'b1', sequence: 1, title: 'Two' },
  ],
  scenes,
  characters: [],
  places: [],
} as unknown as CanvasData;

function answer(command: string, args: Record<string, unknown> = {}) {
  switch (command) {
    case 'list_project_scenes':
      return scenes;
    case 'get_scene': {
      const found = scenes.find((s) => s.id === args.sceneId);
      if (!found) throw 'no rows';
      return { ...found, characters: [], places: [] };
    }
    case 'list_scenes':
      return scenes.filter((s) => s.chapter_id === args.chapterId);
    case 'get_writing_stats':
      return { goals: { daily: { word_count: null, today_added: 0, today_removed: 0 } } };
    case 'list_characters':
    case 'list_places':
    case 'list_revisions':
      return [];
    default:
      return null;
  }
}

function renderWith(overrides: Partial<ModeContextValue> = {}) {
  const context: ModeContextValue = {
    activeMode: 'write',
    shownCount: 0,
    setActiveMode: vi.fn(),
    chooseMode: vi.fn(),
    tabKeys: null,
    projectId: 'p1',
    projectTitle: 'Tale',
    canvasData: data,
    setCanvasData: vi.fn(),
    pendingSceneId: null,
    setPendingSceneId: vi.fn(),
    ...overrides,
  };
  const view = render(
    <ModeContext.Provider value={context}>
      <WriteWorkspace />
    </ModeContext.Provider>,
  );
  return {
    context,
    update: (next: Partial<ModeContextValue>) => {
      Object.assign(context, next);
      view.rerender(
        <ModeContext.Provider value={{ ...context }}>
          <WriteWorkspace />
        </ModeContext.Provider>,
      );
    },
  };
}

const openedTitle = () =>
  screen.findByRole('textbox', { name: 'Scene title' }).then((f) => (f as HTMLInputElement).value);
const sceneRequests = () =>
  invoke.mock.calls.filter(([command]) => command === 'get_scene').map(([, args]) => args);

beforeEach(() => {
  vi.stubGlobal(
    'matchMedia',
    vi.fn(() => ({ matches: false, addEventListener: () => {}, removeEventListener: () => {} })),
  );
  localStorage.clear();
  invoke.mockReset();
  invoke.mockImplementation(async (command, args) => answer(command, args));
});
afterEach(cleanup);

describe('WriteWorkspace', () => {
  it('opens a scene asked for before it was first shown, then clears the wish', async () => {
    localStorage.setItem('vesprel:lastScene:p1', 's1');
    const { context } = renderWith({ pendingSceneId: 's2' });
    expect(await openedTitle()).toBe('Second');
    expect(context.setPendingSceneId).toHaveBeenCalledWith(null);
    expect(localStorage.getItem('vesprel:lastScene:p1')).toBe('s2');
    expect(sceneRequests()).toEqual([{ sceneId: 's2' }]);
  });

  it('draws its first screen from the scene the project page read, and reads it when opened again', async () => {
    const readAhead = { ...scenes[0], title: 'Second, read ahead', characters: [], places: [] };
    const openingScene = {
      sceneId: 's2',
      reading: {
        scene: readAhead,
        bookId: 'b1',
        characters: [],
        places: [],
        chapterScenes: [scenes[0]],
      },
    };
    const { update } = renderWith({ pendingSceneId: 's2', openingScene });
    expect(screen.queryByText('Loading scene...')).toBeNull();
    expect(await openedTitle()).toBe('Second, read ahead');
    const reads = () =>
      invoke.mock.calls.filter(([command]) =>
        ['list_project_scenes', 'get_scene'].includes(command),
      );
    expect(reads()).toEqual([]);

    await act(async () => update({ pendingSceneId: 's1' }));
    await vi.waitFor(async () => expect(await openedTitle()).toBe('First'));
    await act(async () => update({ pendingSceneId: 's2' }));
    await vi.waitFor(async () => expect(await openedTitle()).toBe('Second'));
    expect(sceneRequests()).toEqual([{ sceneId: 's1' }, { sceneId: 's2' }]);
  });

  it('reads the scene itself when the project page read another one, or the panel is mounted again', async () => {
    const readAhead = () => ({
      sceneId: 's2',
      reading: {
        scene: { ...scenes[0], title: 'Read ahead', characters: [], places: [] },
        bookId: 'b1',
        characters: [],
        places: [],
        chapterScenes: [scenes[0]],
      },
    });
    renderWith({ pendingSceneId: 's1', openingScene: readAhead() });
    expect(await openedTitle()).toBe('First');
    cleanup();

    // Taken by the first panel: a panel mounted afresh (after a failure) reads again.
    const openingScene = readAhead();
    renderWith({ pendingSceneId: 's2', openingScene });
    expect(await openedTitle()).toBe('Read ahead');
    cleanup();
    renderWith({ pendingSceneId: 's2', openingScene });
    expect(await openedTitle()).toBe('Second');
    expect(sceneRequests()).toEqual([{ sceneId: 's1' }, { sceneId: 's2' }]);
  });

  it('opens the first scene in reading order when the stored one is gone', async () => {
    localStorage.setItem('vesprel:lastScene:p1', 'deleted');
    renderWith();
    expect(await openedTitle()).toBe('First');
    expect(localStorage.getItem('vesprel:lastScene:p1')).toBe('s1');
  });

  it('follows a later wish from another mode', async () => {
    const { context, update } = renderWith();
    expect(await openedTitle()).toBe('First');
    await act(async () => update({ pendingSceneId: 's2' }));
    await vi.waitFor(async () => expect(await openedTitle()).toBe('Second'));
    expect(context.setPendingSceneId).toHaveBeenCalledWith(null);
  });

  it('shown again, reads the open scene again and takes a title set elsewhere, unless typed over', async () => {
    const { update } = renderWith();
    expect(await openedTitle()).toBe('First');
    const renamed = (title: string) =>
      invoke.mockImplementation(async (command, args) =>
        command === 'get_scene'
          ? { ...scenes[1], title, characters: [], places: [] }
          : answer(command, args),
      );

    // Renamed on the board while Write was hidden: the field follows the store.
    renamed('First Light');
    await act(async () => update({ activeMode: 'plan', shownCount: 1 }));
    expect(sceneRequests()).toHaveLength(1);
    await act(async () => update({ activeMode: 'write', shownCount: 2 }));
    await vi.waitFor(async () => expect(await openedTitle()).toBe('First Light'));
    expect(sceneRequests()).toHaveLength(2);

    // A title typed before the read comes back stays: it is the newer one.
    let answerRead = () => {};
    invoke.mockImplementation(async (command, args) => {
      if (command !== 'get_scene') return answer(command, args);
      await new Promise<void>((resolve) => (answerRead = resolve));
      return { ...scenes[1], title: 'First Light', characters: [], places: [] };
    });
    await act(async () => update({ activeMode: 'plan', shownCount: 3 }));
    await act(async () => update({ activeMode: 'write', shownCount: 4 }));
    fireEvent.change(await screen.findByRole('textbox', { name: 'Scene title' }), {
      target: { value: 'Typed Now' },
    });
    await act(async () => answerRead());
    expect(sceneRequests()).toHaveLength(3);
    expect(await openedTitle()).toBe('Typed Now');
  });

  it("keeps a restore answered after another scene was opened out of that scene's screen", async () => {
    let answerRestore = () => {};
    invoke.mockImplementation(async (command, args) => {
      if (command === 'list_revisions')
        return [
          { id: 'r1', revision_type: 'manual', label: 'Old', word_count: 1, created_at: 'x' },
        ];
      if (command === 'get_revision') return { id: 'r1', scene_id: 's1' };
      if (command !== 'restore_revision') return answer(command, args);
      await new Promise<void>((resolve) => (answerRestore = resolve));
      return {
        scene: { id: 's1', title: 'Old title', content: '<p>old</p>', word_count: 1 },
        restore_point_id: 'rp',
      };
    });
    const { update } = renderWith();
    expect(await openedTitle()).toBe('First');
    fireEvent.click(await screen.findByRole('button', { name: /revisions/i }));
    fireEvent.click(await screen.findByRole('button', { name: /^Old/ }));
    await vi.waitFor(() =>
      expect(invoke.mock.calls.some(([command]) => command === 'restore_revision')).toBe(true),
    );
    await act(async () => update({ pendingSceneId: 's2' }));
    await vi.waitFor(async () => expect(await openedTitle()).toBe('Second'));
    await act(async () => answerRestore());
    expect(await openedTitle()).toBe('Second');
  });

  // The panel hears of the text a second after the typing pauses; a tick in that
  // second stores the last keys first, and the revision keeps them: its digest must
  // be theirs, or the next tick would find the text unchanged and keep nothing.
  it('gives an automatic revision the digest of the text it keeps, typed just before the tick', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    try {
      renderWith();
      expect(await openedTitle()).toBe('First');
      const editor = (document.querySelector('.ProseMirror') as unknown as { editor: Editor })
        .editor;
      act(() => {
        editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' more');
      });
      await act(async () => vi.advanceTimersByTime(AUTO_REVISION_INTERVAL));
      const sent = (command: string) =>
        invoke.mock.calls.filter(([c]) => c === command).map(([, args]) => args);
      await vi.waitFor(() => expect(sent('create_auto_revision')).toHaveLength(1));
      expect(sent('update_scene')).toMatchObject([{ content: '<p>First text more</p>' }]);
      expect(sent('create_auto_revision')[0]).toMatchObject({
        sceneId: 's1',
        contentHash: contentDigest('<p>First text more</p>'),
      });
    } finally {
      vi.useRealTimers();
    }
  });

  it('sends the author to Plan from the empty project and from a scene that failed to load', async () => {
    const empty = renderWith({ canvasData: { ...data, scenes: [] } });
    fireEvent.click(await screen.findByRole('button', { name: 'Go to Plan' }));
    expect(screen.getByText('No scenes yet')).toBeTruthy();
    expect(empty.context.setActiveMode).toHaveBeenCalledWith('plan');
    cleanup();

    invoke.mockImplementation(async (command, args) => {
      if (command === 'get_scene') throw 'error returned from database: (code: 5) busy';
      return answer(command, args);
    });
    const failed = renderWith();
    await screen.findByText('Failed to load');
    fireEvent.click(screen.getByRole('button', { name: 'Back to Plan' }));
    expect(failed.context.setActiveMode).toHaveBeenCalledWith('plan');
    cleanup();

    renderWith({ pendingSceneId: 'unknown' });
    await screen.findByText('Scene not found');
  });
});
