import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import type { ProjectSummary } from '../shell/records';
import { ProjectsHome } from './ProjectsHome';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn() }));
// The dashboard loads its own data and is tested on its own.
vi.mock('./WritingActivityPlace', () => ({ WritingActivityPlace: () => null }));
const invoke = vi.mocked(bridge.invoke);

const project = (id: string, title: string): ProjectSummary => ({
  id,
  title,
  genres: '[]',
  premise: null,
  status: 'active',
  total_words: 0,
  target_word_count: null,
  created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-01T00:00:00Z',
});

function pending() {
  let reject!: (e: unknown) => void;
  const promise = new Promise((_resolve, rej) => (reject = rej));
  return { promise, reject };
}

beforeEach(() => invoke.mockReset());
afterEach(cleanup);

const cardMenu = (title: string, item: string) => {
  const card = screen.getByRole('article', { name: title });
  fireEvent.click(within(card).getByRole('button', { name: 'Project menu' }));
  fireEvent.click(within(card).getByRole('menuitem', { name: item }));
};

it('an archive the program refuses moves the card back; a refused delete keeps the project', async () => {
  invoke.mockResolvedValueOnce([project('p1', 'Tide'), project('p2', 'Salt')]);
  render(
    <MemoryRouter>
      <ProjectsHome />
    </MemoryRouter>,
  );
  await screen.findByRole('article', { name: 'Tide' });

  const archiving = pending();
  invoke.mockReturnValueOnce(archiving.promise as Promise<never>);
  cardMenu('Tide', 'Archive');
  expect(invoke).toHaveBeenLastCalledWith('update_project', { id: 'p1', status: 'archived' });
  expect(screen.getByText('You have 1 active project')).toBeTruthy();
  await act(async () => archiving.reject('database is locked'));
  expect(screen.getByText('You have 2 active projects')).toBeTruthy();
  expect(within(screen.getByTestId('active-projects')).getAllByRole('article')).toHaveLength(2);

  invoke.mockRejectedValueOnce('database is locked');
  cardMenu('Salt', 'Delete');
  const dialog = screen.getByRole('alertdialog', { name: 'Delete Project' });
  await act(
    async () => void fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' })),
  );
  expect(invoke).toHaveBeenLastCalledWith('delete_project', { id: 'p2' });
  expect(screen.getByRole('article', { name: 'Salt' })).toBeTruthy();
  expect(screen.getByText('You have 2 active projects')).toBeTruthy();
});

function Where() {
  return <output aria-label="where">{useLocation().pathname}</output>;
}

it('Open goes to that project; Restore brings it back active; a delete closes its dialog', async () => {
  const archived = { ...project('p2', 'Salt'), status: 'archived' };
  invoke.mockResolvedValueOnce([project('p1', 'Tide'), archived]);
  render(
    <MemoryRouter>
      <ProjectsHome />
      <Where />
    </MemoryRouter>,
  );
  await screen.findByRole('article', { name: 'Tide' });
  expect(screen.getByText('You have 1 active project')).toBeTruthy();
  expect(screen.queryByRole('article', { name: 'Salt' })).toBeNull();

  fireEvent.click(screen.getByRole('button', { name: '1 archived project' }));
  invoke.mockResolvedValueOnce(null);
  cardMenu('Salt', 'Restore');
  await act(async () => {});
  expect(invoke).toHaveBeenLastCalledWith('update_project', { id: 'p2', status: 'active' });
  expect(within(screen.getByTestId('active-projects')).getAllByRole('article')).toHaveLength(2);

  invoke.mockResolvedValueOnce(null);
  cardMenu('Salt', 'Delete');
  const dialog = screen.getByRole('alertdialog', { name: 'Delete Project' });
  await act(
    async () => void fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' })),
  );
  expect(invoke).toHaveBeenLastCalledWith('delete_project', { id: 'p2' });
  expect(screen.queryByRole('alertdialog')).toBeNull();
  expect(screen.queryByRole('article', { name: 'Salt' })).toBeNull();

  fireEvent.click(
    within(screen.getByRole('article', { name: 'Tide' })).getByRole('button', { name: 'Open' }),
  );
  await screen.findByText('/projects/p1');
});

it('a created project is opened', async () => {
  invoke.mockResolvedValueOnce([]).mockResolvedValueOnce(project('p9', 'New'));
  render(
    <MemoryRouter>
      <ProjectsHome />
      <Where />
    </MemoryRouter>,
  );
  fireEvent.click(await screen.findByRole('button', { name: 'Create New Project' }));
  const dialog = screen.getByRole('dialog', { name: 'Create New Project' });
  fireEvent.change(within(dialog).getByLabelText('Book Title', { exact: false }), {
    target: { value: 'New' },
  });
  fireEvent.click(within(dialog).getByRole('button', { name: 'Create Project' }));
  await screen.findByText('/projects/p9');
  expect(screen.queryByRole('dialog')).toBeNull();
});
