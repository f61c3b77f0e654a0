import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import type { BackupEntry } from '../shell/records';
import { onBeforeClose } from '../shell/beforeClose';
import { SettingsPage } from './SettingsPage';
import * as view from './backupView';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn(), commandsAnswered: async () => {} }));
const invoke = vi.mocked(bridge.invoke);
// Counted, to see how often the rows are made.
vi.mock('./backupView', async (original) => {
  const actual = await original<typeof view>();
  return { ...actual, backupDate: vi.fn(actual.backupDate) };
});
const backupDate = vi.mocked(view.backupDate);

const entry = (id: string): BackupEntry => ({
  id,
  size_bytes: 2097152,
  size_mb: 2,
  created_at: '2025-03-05T14:07:00Z',
});

// A call that answers when the test says so.
function pending() {
  let resolve!: (v: unknown) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function renderPage() {
  return render(
    <MemoryRouter>
      <SettingsPage />
    </MemoryRouter>,
  );
}

const restoreField = () => screen.getByPlaceholderText('Enter backup password to restore');
const createField = () => screen.getByPlaceholderText('Encryption password (min 6 chars)');

beforeEach(() => invoke.mockReset());
afterEach(cleanup);

describe('SettingsPage', () => {
  it('typing a password makes no row again; a restore reads the newest password', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a'), entry('b'), entry('c')], count: 3 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (3)' });
    const [restoreA] = screen.getAllByRole('button', { name: 'Restore' }) as HTMLButtonElement[];
    backupDate.mockClear();
    for (const typed of ['s', 'se', 'sec', 'secr', 'secre', 'secret'])
      fireEvent.change(restoreField(), { target: { value: typed } });
    fireEvent.change(createField(), { target: { value: 'other one' } });
    expect(backupDate).not.toHaveBeenCalled();
    expect(restoreA.disabled).toBe(false);

    invoke.mockRejectedValueOnce('Decryption failed — wrong password');
    await act(async () => {
      fireEvent.click(restoreA);
    });
    expect(screen.getByRole('alert').textContent).toBe('Decryption failed — wrong password');
    expect(invoke).toHaveBeenLastCalledWith('restore_backup', {
      backupId: 'a',
      password: 'secret',
    });
    expect(backupDate).not.toHaveBeenCalled();
  });

  it("a row's Restore and Delete act on that row's backup", async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a'), entry('b'), entry('c')], count: 3 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (3)' });
    fireEvent.change(restoreField(), { target: { value: 'secret' } });

    invoke.mockRejectedValueOnce('Decryption failed — wrong password');
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Restore' })[1]);
    });
    expect(invoke).toHaveBeenLastCalledWith('restore_backup', {
      backupId: 'b',
      password: 'secret',
    });

    invoke.mockResolvedValueOnce(null);
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[2]);
    });
    expect(invoke).toHaveBeenLastCalledWith('delete_backup', { backupId: 'c' });
    invoke.mockResolvedValueOnce(null);
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[1]);
    });
    expect(invoke).toHaveBeenLastCalledWith('delete_backup', { backupId: 'b' });
    expect(screen.getByRole('heading', { name: 'Available Backups (1)' })).toBeTruthy();
  });

  it('lists the backups, counts the rows shown and refuses short passwords locally', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a'), entry('b')], count: 9 });
    renderPage();
    expect(screen.getByText('Loading...')).toBeTruthy();
    await screen.findByRole('heading', { name: 'Available Backups (2)' });
    expect(screen.getAllByText('2 MB')).toHaveLength(2);

    const create = screen.getByRole('button', { name: 'Create Backup' }) as HTMLButtonElement;
    fireEvent.change(createField(), { target: { value: '12345' } });
    expect(create.disabled).toBe(true);

    const [restoreA] = screen.getAllByRole('button', { name: 'Restore' }) as HTMLButtonElement[];
    expect(restoreA.disabled).toBe(true);
    fireEvent.change(restoreField(), { target: { value: '12345' } });
    expect(restoreA.disabled).toBe(false);
    fireEvent.click(restoreA);
    expect(screen.getByRole('alert').textContent).toBe(
      'Enter the password you used when creating this backup',
    );
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it('sends passwords untrimmed, and falls back to its own texts when a failure has none', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a')], count: 1 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (1)' });

    invoke.mockRejectedValueOnce('');
    fireEvent.change(createField(), { target: { value: ' secret ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create Backup' }));
    expect(await screen.findByText('Backup failed')).toBeTruthy();
    expect(invoke).toHaveBeenLastCalledWith('create_backup', { password: ' secret ' });

    invoke.mockRejectedValueOnce(undefined);
    fireEvent.change(restoreField(), { target: { value: ' secret ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Restore' }));
    expect(await screen.findByText('Restore failed')).toBeTruthy();
    expect(invoke).toHaveBeenLastCalledWith('restore_backup', {
      backupId: 'a',
      password: ' secret ',
    });
    expect((restoreField() as HTMLInputElement).value).toBe(' secret ');

    // A failed delete shows the page's own text, never the command's, and keeps the row.
    invoke.mockRejectedValueOnce('Delete failed: 500 Internal Server Error');
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(await screen.findByText('Failed to delete backup')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Available Backups (1)' })).toBeTruthy();
  });

  it('runs a delete beside a running restore; each answer sets the message as it arrives', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a'), entry('a'), entry('b')], count: 3 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (3)' });

    const restoring = pending();
    const deleting = pending();
    invoke.mockReturnValueOnce(restoring.promise as Promise<never>);
    invoke.mockReturnValueOnce(deleting.promise as Promise<never>);
    fireEvent.change(restoreField(), { target: { value: 'secret-1' } });
    fireEvent.click(screen.getAllByRole('button', { name: 'Restore' })[0]);
    // Rows are matched by id: both rows of "a" read as restoring.
    expect(screen.getAllByRole('button', { name: 'Restoring...' })).toHaveLength(2);
    for (const b of screen.getAllByRole('button', { name: /^Restor/ }))
      expect((b as HTMLButtonElement).disabled).toBe(true);

    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[0]);
    expect(invoke).toHaveBeenLastCalledWith('delete_backup', { backupId: 'a' });

    await act(async () => deleting.resolve(null));
    // Every row of that id goes; the restore still runs.
    expect(screen.getByRole('heading', { name: 'Available Backups (1)' })).toBeTruthy();
    await act(async () => restoring.resolve(null));
    expect(screen.getByRole('status').textContent).toBe(
      'Database restored! Restart the app to see changes.',
    );
    expect((restoreField() as HTMLInputElement).value).toBe('');
    expect(invoke).toHaveBeenCalledTimes(3); // the list was not asked for again
  });

  it('a restore waits until the words still waiting to be saved are stored', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a')], count: 1 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (1)' });
    const saving = pending();
    const remove = onBeforeClose(() => saving.promise as Promise<void>);
    try {
      invoke.mockRejectedValueOnce('Decryption failed — wrong password');
      fireEvent.change(restoreField(), { target: { value: 'secret' } });
      await act(async () => {
        fireEvent.click(screen.getByRole('button', { name: 'Restore' }));
      });
      expect(invoke).not.toHaveBeenCalledWith('restore_backup', expect.anything());
      await act(async () => saving.resolve(undefined));
      expect(invoke).toHaveBeenLastCalledWith('restore_backup', {
        backupId: 'a',
        password: 'secret',
      });
    } finally {
      remove();
    }
  });

  it('a new backup is listed once it is made', async () => {
    invoke.mockResolvedValueOnce({ backups: [entry('a')], count: 1 });
    renderPage();
    await screen.findByRole('heading', { name: 'Available Backups (1)' });
    invoke.mockResolvedValueOnce({ id: 'b' });
    invoke.mockResolvedValueOnce({ backups: [entry('b'), entry('a')], count: 2 });
    fireEvent.change(createField(), { target: { value: 'secret' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create Backup' }));
    await screen.findByRole('heading', { name: 'Available Backups (2)' });
    expect(screen.getByRole('status').textContent).toBe('Backup created successfully!');
    expect((createField() as HTMLInputElement).value).toBe('');
  });

  it('a failed list reads as no backups, with no message', async () => {
    invoke.mockRejectedValueOnce('Backup service not configured: VESPREL_BACKUP_URL is not set');
    renderPage();
    await screen.findByText('No backups yet');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Available Backups' })).toBeTruthy();
  });
});
