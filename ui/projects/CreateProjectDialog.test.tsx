import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { CreateProjectDialog } from './CreateProjectDialog';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn() }));
const invoke = vi.mocked(bridge.invoke);

beforeEach(() => invoke.mockReset());
afterEach(cleanup);

const fill = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label, { exact: false }), { target: { value } });
const submit = () =>
  act(
    async () =>
      void fireEvent.click(screen.getByRole('button', { name: /Create Project|Creating/ })),
  );

describe('create project dialog', () => {
  it('sends only title and genres when nothing else is typed', async () => {
    invoke.mockResolvedValueOnce({ id: 'p1' });
    const onCreated = vi.fn();
    render(<CreateProjectDialog onClose={() => {}} onCreated={onCreated} />);
    fill('Book Title', '  Tale ');
    await submit();
    expect(invoke.mock.calls).toEqual([['create_project', { title: 'Tale', genres: [] }]]);
    expect(onCreated).toHaveBeenCalledWith('p1');
  });

  it('stores the logline and target after the create; a retry does not create twice', async () => {
    invoke
      .mockResolvedValueOnce({ id: 'p1' })
      .mockRejectedValueOnce('error returned from database: (code: 5) database is locked')
      .mockResolvedValueOnce({ id: 'p1' });
    const onCreated = vi.fn();
    render(<CreateProjectDialog onClose={() => {}} onCreated={onCreated} />);
    fill('Book Title', 'Tale');
    fill('Logline', ' One line. ');
    fill('Target Word Count', '50000');
    fireEvent.click(screen.getByRole('button', { name: 'Romance' }));
    fireEvent.click(screen.getByRole('button', { name: /^Fantasy$/ }));
    await submit();
    expect(screen.getByRole('alert').textContent).toBe('Failed to create project');
    expect(onCreated).not.toHaveBeenCalled();
    await submit();
    expect(invoke.mock.calls).toEqual([
      ['create_project', { title: 'Tale', genres: ['Romance', 'Fantasy'] }],
      ['update_project', { id: 'p1', premise: 'One line.', targetWordCount: 50000 }],
      ['update_project', { id: 'p1', premise: 'One line.', targetWordCount: 50000 }],
    ]);
    expect(onCreated).toHaveBeenCalledWith('p1');
  });

  it('a genre clicked again is unselected; Enter again while creating creates no second project', async () => {
    let answer: (project: { id: string }) => void = () => {};
    invoke.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    const onCreated = vi.fn();
    render(<CreateProjectDialog onClose={() => {}} onCreated={onCreated} />);
    fill('Book Title', 'Tale');
    fireEvent.click(screen.getByRole('button', { name: /^Fantasy$/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Mystery' }));
    fireEvent.click(screen.getByRole('button', { name: /^Fantasy$/ }));
    const form = screen.getByLabelText('Book Title', { exact: false }).closest('form')!;
    fireEvent.submit(form);
    fireEvent.submit(form);
    await act(async () => answer({ id: 'p1' }));
    expect(invoke.mock.calls).toEqual([['create_project', { title: 'Tale', genres: ['Mystery'] }]]);
    expect(onCreated).toHaveBeenCalledTimes(1);
  });

  it('a blank title keeps the button disabled and sends nothing', async () => {
    render(<CreateProjectDialog onClose={() => {}} onCreated={() => {}} />);
    fill('Book Title', '   ');
    expect(screen.getByRole('button', { name: 'Create Project' })).toHaveProperty('disabled', true);
    fireEvent.submit(screen.getByLabelText('Book Title', { exact: false }).closest('form')!);
    expect(invoke).not.toHaveBeenCalled();
  });
});
