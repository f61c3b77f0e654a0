import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Link, MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from './bridge';
import { ProjectPage } from './ProjectPage';
import type { CanvasData } from './records';
import { emptyData } from '../canvas/testData';

vi.mock('./bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

// The mode panels stand in for the real ones: the page is tested, not the canvas.
let panelCode: Promise<void> = Promise.resolve();
// The stand-in also tells which scene Write was handed already read.
vi.mock('./modePanels', async () => {
  const { useMode } = await import('./ModeContext');
  return {
    preloadModePanel: () => panelCode,
    modePanel: () =>
      function Panel() {
        const { openingScene } = useMode();
        return <p>panel{openingScene && ` with ${openingScene.reading.scene.title} read`}</p>;
      },
  };
});

const empty = emptyData();

function renderAt(path: string) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Link to="/projects/p2">to the second project</Link>
      <Routes>
        <Route path="/projects/:projectId" element={<ProjectPage />} />
      </Routes>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  panelCode = Promise.resolve();
  invoke.mockReset();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(cleanup);

describe('ProjectPage', () => {
  it('asks for the project list, then the project, and shows the found title', async () => {
    invoke.mockImplementation(async (command: string) =>
      command === 'list_projects' ? [{ id: 'p1', title: 'Salt Road' }] : empty,
    );
    renderAt('/projects/p1');
    expect(screen.getByText('Loading project...')).toBeTruthy();
    await screen.findByRole('heading', { name: 'Salt Road' });
    expect(invoke.mock.calls).toEqual([
      ['list_projects'],
      ['fetch_canvas_data', { projectId: 'p1' }],
    ]);
  });

  it("shows the project only once the shown mode's code is in as well", async () => {
    let codeIn = () => {};
    panelCode = new Promise((resolve) => (codeIn = resolve));
    invoke.mockImplementation(async (command: string) =>
      command === 'list_projects' ? [{ id: 'p1', title: 'Salt Road' }] : empty,
    );
    renderAt('/projects/p1');
    await act(async () => {});
    expect(invoke).toHaveBeenCalledTimes(2);
    expect(screen.getByText('Loading project...')).toBeTruthy();
    await act(async () => codeIn());
    await screen.findByRole('heading', { name: 'Salt Road' });
    expect(screen.getByText('panel')).toBeTruthy();
  });

  it.each(['/projects/p1', '/projects/p1?mode=write&scene=s1'])(
    'stays loading and sends nothing more when the list fails (%s)',
    async (path) => {
      invoke.mockRejectedValueOnce('pool timed out while waiting for an open connection');
      renderAt(path);
      await act(async () => {});
      expect(screen.getByText('Loading project...')).toBeTruthy();
      expect(invoke).toHaveBeenCalledTimes(1);
      expect(console.error).toHaveBeenCalledWith(
        'Failed to load project:',
        'pool timed out while waiting for an open connection',
      );
    },
  );

  it('reads the scene an address opens Write on beside the project, and hands it to Write', async () => {
    const scene = { id: 's1', chapter_id: 'c1', book_id: 'b1', sequence: 0, title: 'Lamp' };
    const answers: Record<string, unknown> = {
      list_projects: [{ id: 'p1', title: 'Salt Road' }],
      fetch_canvas_data: empty,
      list_project_scenes: [scene],
      get_scene: { ...scene, content: '<p>Gulls.</p>', characters: [], places: [] },
      list_scenes: [scene],
      list_characters: [],
      list_places: [],
    };
    invoke.mockImplementation(async (command: string) => answers[command]);
    renderAt('/projects/p1?mode=write&scene=s1');
    await screen.findByText('panel with Lamp read');
    const commands = invoke.mock.calls.map(([command]) => command);
    expect(commands.slice(0, 3)).toEqual([
      'list_projects',
      'fetch_canvas_data',
      'list_project_scenes',
    ]);
    expect(commands.slice(3).sort()).toEqual([
      'get_scene',
      'list_characters',
      'list_places',
      'list_scenes',
    ]);
  });

  it.each([
    ['another mode is shown', '/projects/p1?mode=plan&scene=s1', []],
    [
      'the scene is not in the project',
      '/projects/p1?mode=write&scene=gone',
      ['list_project_scenes'],
    ],
  ])('hands Write nothing read when %s', async (_case, path, reads) => {
    invoke.mockImplementation(async (command: string) =>
      command === 'list_projects'
        ? [{ id: 'p1', title: 'Salt Road' }]
        : command === 'list_project_scenes'
          ? []
          : empty,
    );
    renderAt(path);
    await screen.findByText('panel');
    expect(invoke.mock.calls.map(([command]) => command)).toEqual([
      'list_projects',
      'fetch_canvas_data',
      ...reads,
    ]);
  });

  it('drops a late answer for a project the page has left', async () => {
    const pending: Record<string, (data: CanvasData) => void> = {};
    invoke.mockImplementation((command: string, args?: Record<string, unknown>) => {
      if (command === 'list_projects') {
        return Promise.resolve([
          { id: 'p1', title: 'First' },
          { id: 'p2', title: 'Second' },
        ]);
      }
      return new Promise((resolve) => (pending[args!.projectId as string] = resolve));
    });
    renderAt('/projects/p1');
    await act(async () => {});
    fireEvent.click(screen.getByText('to the second project'));
    await act(async () => {});
    await act(async () => pending.p2({ ...empty, books: [] }));
    await screen.findByRole('heading', { name: 'Second' });
    await act(async () => pending.p1(empty));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Second');
  });
});
