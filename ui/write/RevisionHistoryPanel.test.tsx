import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from '../shell/commands';
import type { SceneRevisionSummary } from '../shell/records';
import { RevisionHistoryPanel, type RevisionHistoryPanelProps } from './RevisionHistoryPanel';

vi.mock('../shell/commands', () => ({
  listRevisions: vi.fn(),
  getRevision: vi.fn(),
}));

const c = vi.mocked(commands);

const minutesAgo = (m: number) => new Date(Date.now() - m * 60_000).toISOString();
const entry = (id: string, extra: Partial<SceneRevisionSummary>): SceneRevisionSummary => ({
  id,
  revision_type: 'auto',
  label: null,
  word_count: 0,
  created_at: minutesAgo(5),
  ...extra,
});

function setup(props: Partial<RevisionHistoryPanelProps> = {}) {
  const onPreview = vi.fn();
  const onCreateSnapshot = vi.fn();
  const all: RevisionHistoryPanelProps = {
    projectId: 'p1',
    sceneId: 's1',
    perspectiveId: null,
    open: true,
    refreshKey: 0,
    onPreview,
    onCreateSnapshot,
    ...props,
  };
  const view = render(<RevisionHistoryPanel {...all} />);
  const rerender = (next: Partial<RevisionHistoryPanelProps>) =>
    view.rerender(<RevisionHistoryPanel {...all} {...next} />);
  return { onPreview, onCreateSnapshot, rerender, view };
}

beforeEach(() => {
  vi.resetAllMocks();
});
afterEach(cleanup);

describe('RevisionHistoryPanel', () => {
  it('lists newest first with names, word changes, ages and counts', async () => {
    c.listRevisions.mockResolvedValue([
      entry('r1', { revision_type: 'restore_point', label: 'Before restore', word_count: 1200 }),
      entry('r2', {
        revision_type: 'manual',
        label: '',
        word_count: 1250,
        created_at: minutesAgo(90),
      }),
      entry('r3', { word_count: 1250, created_at: minutesAgo(24 * 60) }),
      entry('r4', { revision_type: 'odd', word_count: 1000, created_at: minutesAgo(0) }),
    ]);
    setup({ perspectiveId: 'pv1' });
    await screen.findByText('Before restore');
    expect(c.listRevisions).toHaveBeenCalledWith('p1', 's1', 'pv1');
    const buttons = screen.getAllByRole('button').slice(1);
    expect(buttons.map((b) => b.textContent)).toEqual([
      'Before restore-505m ago · 1,200 words',
      'Snapshot1h ago · 1,250 words',
      'Auto-save+250Yesterday · 1,250 words',
      'oddJust now · 1,000 words',
    ]);
    expect(screen.getByText('-50').className).toBe('rhp-loss');
    expect(screen.getByText('+250').className).toBe('rhp-gain');
    const dots = screen.getAllByTestId('revision-dot').map((d) => d.style.background);
    expect(dots).toEqual([
      'rgb(251, 146, 60)',
      'rgb(56, 189, 248)',
      'rgb(193, 127, 62)',
      'rgba(45, 42, 38, 0.3)',
    ]);
  });

  it('shows no age for a revision whose stored time is unreadable', async () => {
    c.listRevisions.mockResolvedValue([
      entry('r1', { word_count: 12, created_at: 'garbage' }),
      entry('r2', { word_count: 12, created_at: '2026-13-45' }),
    ]);
    setup();
    await screen.findAllByText('12 words');
    const meta = [...document.querySelectorAll('.rhp-meta')].map((m) => m.textContent);
    expect(meta).toEqual(['12 words', '12 words']);
  });

  it('shows a stored negative count as no words, and the change against the count shown', async () => {
    c.listRevisions.mockResolvedValue([
      entry('r1', { word_count: 5 }),
      entry('r2', { word_count: -3 }),
      entry('r3', { word_count: -8 }),
    ]);
    setup();
    await screen.findAllByText('5m ago · 0 words');
    const meta = [...document.querySelectorAll('.rhp-meta')].map((m) => m.textContent);
    expect(meta).toEqual(['5m ago · 5 words', '5m ago · 0 words', '5m ago · 0 words']);
    const changes = [...document.querySelectorAll('.rhp-line')].map((l) => l.textContent);
    expect(changes).toEqual(['Auto-save+5', 'Auto-save', 'Auto-save']);
  });

  it('shows only the snapshot control and the empty text for no revisions', async () => {
    c.listRevisions.mockResolvedValue([]);
    setup();
    await screen.findByText(/^No revisions yet\./);
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Save Snapshot']);
  });

  it('loads nothing while closed and reloads on reopening and on a new refresh key', async () => {
    c.listRevisions.mockResolvedValue([]);
    const { rerender, view } = setup({ open: false });
    expect(view.container.innerHTML).toBe('');
    expect(c.listRevisions).not.toHaveBeenCalled();
    rerender({ open: true });
    await screen.findByText(/^No revisions yet/);
    rerender({ open: false });
    rerender({ open: true });
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledTimes(2));
    rerender({ open: true, refreshKey: 1 });
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledTimes(3));
  });

  it('keeps the old list under the error when a reload fails, and ignores late answers', async () => {
    c.listRevisions.mockResolvedValueOnce([entry('r1', { label: 'Kept' })]);
    const { rerender } = setup();
    await screen.findByText('Kept');
    c.listRevisions.mockRejectedValueOnce('boom');
    rerender({ refreshKey: 1 });
    await screen.findByText('Failed to load revisions');
    expect(screen.getByText('Kept')).toBeTruthy();

    let answerOld: (list: SceneRevisionSummary[]) => void = () => {};
    c.listRevisions.mockReturnValueOnce(new Promise((resolve) => (answerOld = resolve)));
    c.listRevisions.mockResolvedValueOnce([entry('r9', { label: 'Second scene' })]);
    rerender({ sceneId: 's2', refreshKey: 1 });
    rerender({ sceneId: 's3', refreshKey: 1 });
    await screen.findByText('Second scene');
    await act(async () => answerOld([entry('r5', { label: 'Stale' })]));
    expect(screen.queryByText('Stale')).toBeNull();
    expect(screen.queryByText('Failed to load revisions')).toBeNull();
  });

  it('reads a picked revision whole and hands it over; a failed read shows its error', async () => {
    c.listRevisions.mockResolvedValue([entry('r1', { label: 'Draft one' })]);
    const whole = {
      ...entry('r1', {}),
      scene_id: 's1',
      perspective_id: null,
      title: 'T',
      content: '<p>x</p>',
    };
    let answer: (r: typeof whole) => void = () => {};
    c.getRevision.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const { onPreview } = setup();
    fireEvent.click(await screen.findByText('Draft one'));
    const picked = screen.getByText('Loading...').closest('button')!;
    expect(picked.disabled).toBe(true);
    await act(async () => answer(whole));
    expect(c.getRevision).toHaveBeenCalledWith('p1', 's1', 'r1');
    expect(onPreview).toHaveBeenCalledWith(whole);
    expect(screen.queryByText('Loading...')).toBeNull();

    c.getRevision.mockRejectedValueOnce('gone');
    fireEvent.click(screen.getByText('Draft one'));
    await screen.findByText('Failed to load revision');
    expect(screen.getByText('Draft one')).toBeTruthy();
  });

  it('tells of a pick at the click, before the read, and hands it the revision or null', async () => {
    c.listRevisions.mockResolvedValue([entry('r1', { label: 'Draft one' })]);
    const whole = {
      ...entry('r1', {}),
      scene_id: 's1',
      perspective_id: null,
      title: 'T',
      content: '',
    };
    let answer: (r: typeof whole) => void = () => {};
    c.getRevision.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const take = vi.fn();
    const onPickStart = vi.fn(() => take);
    const { onPreview } = setup({ onPickStart });
    fireEvent.click(await screen.findByText('Draft one'));
    expect(onPickStart).toHaveBeenCalledTimes(1);
    expect(take).not.toHaveBeenCalled();
    await act(async () => answer(whole));
    expect(take).toHaveBeenCalledExactlyOnceWith(whole);

    c.getRevision.mockRejectedValueOnce('gone');
    fireEvent.click(screen.getByText('Draft one'));
    await screen.findByText('Failed to load revision');
    expect(take).toHaveBeenLastCalledWith(null);
    expect(onPreview).not.toHaveBeenCalled();
  });

  it('saves a trimmed snapshot name, none for blanks, and keeps a cancelled text', async () => {
    c.listRevisions.mockResolvedValue([]);
    const { onCreateSnapshot } = setup();
    await screen.findByText(/^No revisions yet/);
    fireEvent.click(screen.getByText('Save Snapshot'));
    const input = screen.getByPlaceholderText('Snapshot name (optional)');
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: '  Ending v2 ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onCreateSnapshot).toHaveBeenLastCalledWith('Ending v2');
    expect(screen.queryByPlaceholderText('Snapshot name (optional)')).toBeNull();

    fireEvent.click(screen.getByText('Save Snapshot'));
    fireEvent.change(screen.getByPlaceholderText('Snapshot name (optional)'), {
      target: { value: '   ' },
    });
    fireEvent.click(screen.getByText('Save'));
    expect(onCreateSnapshot).toHaveBeenLastCalledWith(undefined);

    fireEvent.click(screen.getByText('Save Snapshot'));
    fireEvent.change(screen.getByPlaceholderText('Snapshot name (optional)'), {
      target: { value: 'half typed' },
    });
    fireEvent.keyDown(screen.getByPlaceholderText('Snapshot name (optional)'), { key: 'Escape' });
    fireEvent.click(screen.getByText('Save Snapshot'));
    expect(
      (screen.getByPlaceholderText('Snapshot name (optional)') as HTMLInputElement).value,
    ).toBe('half typed');
    fireEvent.click(screen.getByText('Cancel'));
    expect(onCreateSnapshot).toHaveBeenCalledTimes(2);
  });
});
