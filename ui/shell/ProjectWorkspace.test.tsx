import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emptyData } from '../canvas/testData';
import * as bridge from './bridge';
import { useMode } from './ModeContext';
import { ProjectWorkspace } from './ProjectWorkspace';
import { addWaitingSave } from './waitingSaves';
import type { OpeningScene } from '../write/sceneRead';

vi.mock('./bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

// Each panel shows how often its mode has been shown: the frame is tested, not the modes.
vi.mock('./modePanels', () => ({
  preloadModePanel: () => Promise.resolve(),
  modePanel: (mode: string) =>
    function Panel() {
      const { shownCount, canvasData, openingScene } = useMode();
      return (
        <p>
          {mode} panel, shown {shownCount}, {canvasData.scenes.length} scenes
          {openingScene && ', a scene read'}
        </p>
      );
    },
}));

function renderAt(path: string, openingScene: OpeningScene | null = null) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route
          path="/projects/:projectId"
          element={
            <ProjectWorkspace
              projectId="p1"
              projectTitle="Salt Road"
              initialCanvasData={emptyData()}
              openingScene={openingScene}
              onOpenSettings={() => {}}
            />
          }
        />
      </Routes>
    </MemoryRouter>,
  );
}

// The bar draws its tabs twice, for wide and for narrow windows.
const tab = (name: string) => screen.getAllByRole('tab', { name })[0];
const selectedTab = () =>
  screen.getAllByRole('tab').find((tab) => tab.getAttribute('aria-selected') === 'true')
    ?.textContent;

/** A waiting save that answers when the test says so. */
function holdSave() {
  let answer: (stored: boolean) => void = () => {};
  const save = vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve)));
  const remove = addWaitingSave({ isWaiting: () => true, save });
  return { save, answer: (stored: boolean) => act(async () => answer(stored)), remove };
}

let removeSave = () => {};
beforeEach(() => {
  vi.stubGlobal('matchMedia', () => ({
    matches: false,
    addEventListener() {},
    removeEventListener() {},
  }));
  invoke.mockReset();
  invoke.mockResolvedValue({ ...emptyData(), scenes: [{ id: 's1' }] });
});
afterEach(() => {
  removeSave();
  cleanup();
  vi.unstubAllGlobals();
});

describe('ProjectWorkspace', () => {
  it('shows the next mode only once the waiting save is stored, then reads the project again', async () => {
    renderAt('/projects/p1?mode=write');
    const held = holdSave();
    removeSave = held.remove;

    fireEvent.click(tab('Finalize'));
    await act(async () => {});
    expect(held.save).toHaveBeenCalledTimes(1);
    expect(selectedTab()).toBe('Write');
    expect(invoke).not.toHaveBeenCalled();

    await held.answer(true);
    expect(selectedTab()).toBe('Finalize');
    expect(await screen.findByText('finalize panel, shown 1, 1 scenes')).toBeTruthy();
    expect(invoke.mock.calls).toEqual([['fetch_canvas_data', { projectId: 'p1' }]]);
  });

  it('stays in the mode when the waiting save fails', async () => {
    renderAt('/projects/p1?mode=write');
    const held = holdSave();
    removeSave = held.remove;

    fireEvent.click(tab('Plan'));
    await held.answer(false);
    expect(selectedTab()).toBe('Write');
    expect(screen.getByText('write panel, shown 0, 0 scenes')).toBeTruthy();
    expect(screen.queryByText(/^plan panel/)).toBeNull();
    expect(invoke).not.toHaveBeenCalled();
  });

  it('switches at once when nothing waits; Plan reads its own records', async () => {
    renderAt('/projects/p1?mode=write');
    fireEvent.click(tab('Plan'));
    expect(selectedTab()).toBe('Plan');
    expect(screen.getByText('plan panel, shown 1, 0 scenes')).toBeTruthy();
    fireEvent.click(tab('Write'));
    expect(await screen.findByText('write panel, shown 2, 1 scenes')).toBeTruthy();
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it('hands the scene read for the address only to a Write panel drawn at once', async () => {
    const scene = { id: 's1', chapter_id: 'c1', title: 'Lamp', characters: [], places: [] };
    const openingScene = {
      sceneId: 's1',
      reading: { scene, bookId: null, characters: [], places: [], chapterScenes: [] },
    } as unknown as OpeningScene;
    renderAt('/projects/p1?mode=write&scene=s1', openingScene);
    expect(screen.getByText('write panel, shown 0, 0 scenes, a scene read')).toBeTruthy();
    cleanup();

    // The address moved on to Plan before the page was drawn: Write shown later reads afresh.
    renderAt('/projects/p1?mode=plan&scene=s1', openingScene);
    fireEvent.click(tab('Write'));
    expect(await screen.findByText('write panel, shown 1, 1 scenes')).toBeTruthy();
  });
});
