import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from '../shell/commands';
import type { WritingStats } from '../shell/records';
import { WritingActivityDashboard } from './WritingActivityDashboard';

vi.mock('../shell/commands', () => ({
  fetchWritingStats: vi.fn(),
  upsertDailyGoal: vi.fn(),
  deleteDailyGoal: vi.fn(),
  upsertMonthlyGoal: vi.fn(),
  deleteMonthlyGoal: vi.fn(),
}));
const mocked = vi.mocked(commands);

const stats = (): WritingStats => ({
  server_date: '2025-03-05',
  daily: [{ date: '2025-03-05', words_added: 400, words_written: 800, save_count: 2 }],
  streaks: { current: 1, longest: 0 },
  totals: {
    total_words_written: 800,
    total_net_words: 400,
    total_days_active: 1,
    avg_words_per_active_day: 400,
    total_save_count: 2,
  },
  goals: {
    daily: { word_count: null, today_added: 600, today_removed: 200 },
    monthly: { word_count: 1000, month: '2025-03', month_added: 600, month_removed: 200 },
  },
});

beforeEach(() => {
  vi.resetAllMocks();
  vi.stubGlobal('matchMedia', () => ({
    matches: false,
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('WritingActivityDashboard', () => {
  it('draws the answer: day counts, the active-day line and the month goal', async () => {
    mocked.fetchWritingStats.mockResolvedValue(stats());
    render(<WritingActivityDashboard />);
    expect(screen.getByTestId('writing-activity-loading')).toBeTruthy();
    await screen.findByText('Writing Activity');
    expect(screen.getByText('1 day')).toBeTruthy();
    expect(screen.getByText('0 days')).toBeTruthy();
    expect(screen.getByText('400 words')).toBeTruthy();
    expect(screen.getByText('1 active writing day in the last year')).toBeTruthy();
    expect(screen.getByTestId('monthly-goal').textContent).toContain(
      `March 2025 Goal${(400).toLocaleString()} / ${(1000).toLocaleString()} words (40%)`,
    );
  });

  it('counts under the year grid only the active days it shows, not the older ones the answer holds', async () => {
    const answer = stats();
    answer.daily.unshift({ date: '2023-04-02', words_added: 90, words_written: 90, save_count: 1 });
    answer.totals.total_days_active = 2;
    mocked.fetchWritingStats.mockResolvedValue(answer);
    render(<WritingActivityDashboard />);
    expect(await screen.findByText('1 active writing day in the last year')).toBeTruthy();
  });

  it('keeps a goal editor open with the typed value when the change fails', async () => {
    mocked.fetchWritingStats.mockResolvedValue(stats());
    mocked.upsertDailyGoal.mockRejectedValueOnce('database is locked');
    mocked.upsertDailyGoal.mockResolvedValueOnce(null);
    render(<WritingActivityDashboard />);
    fireEvent.click(await screen.findByRole('button', { name: /Set daily goal/ }));
    const field = screen.getByLabelText('Words per day') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '500' } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Enter' });
    });
    expect(mocked.upsertDailyGoal).toHaveBeenCalledWith(500);
    expect((screen.getByLabelText('Words per day') as HTMLInputElement).value).toBe('500');

    await act(async () => {
      fireEvent.keyDown(screen.getByLabelText('Words per day'), { key: 'Enter' });
    });
    expect(screen.getByTestId('daily-goal').textContent).toContain('80%');

    // Escape closes the month editor without sending anything.
    fireEvent.click(screen.getByTestId('monthly-goal'));
    fireEvent.keyDown(screen.getByRole('spinbutton'), { key: 'Escape' });
    expect(screen.queryByRole('spinbutton')).toBeNull();
    expect(mocked.upsertMonthlyGoal).not.toHaveBeenCalled();
    // The month goal's clear sends the answer's month.
    mocked.deleteMonthlyGoal.mockResolvedValueOnce(null);
    fireEvent.click(screen.getByTestId('monthly-goal'));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    });
    expect(mocked.deleteMonthlyGoal).toHaveBeenCalledWith('2025-03');
    expect(screen.getByRole('button', { name: '+ Set a monthly writing goal' })).toBeTruthy();
  });

  it('a failed goal change never shows as made; a second Enter while one is on its way sends nothing', async () => {
    mocked.fetchWritingStats.mockResolvedValue(stats());
    let refuse: (reason: unknown) => void = () => {};
    mocked.upsertDailyGoal.mockImplementationOnce(
      () => new Promise((_resolve, reject) => (refuse = reject)),
    );
    render(<WritingActivityDashboard />);
    fireEvent.click(await screen.findByRole('button', { name: /Set daily goal/ }));
    const field = screen.getByLabelText('Words per day') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '500' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(mocked.upsertDailyGoal).toHaveBeenCalledTimes(1);
    await act(async () => refuse('database is locked'));
    fireEvent.keyDown(screen.getByLabelText('Words per day'), { key: 'Escape' });
    expect(screen.getByRole('button', { name: /Set daily goal/ })).toBeTruthy();
    expect(screen.queryByTestId('daily-goal')).toBeNull();
  });

  it("a month goal is stored for the answer's month and shown at once", async () => {
    mocked.fetchWritingStats.mockResolvedValue(stats());
    mocked.upsertMonthlyGoal.mockResolvedValueOnce(null);
    render(<WritingActivityDashboard />);
    fireEvent.click(await screen.findByTestId('monthly-goal'));
    fireEvent.change(screen.getByRole('spinbutton'), { target: { value: '2000' } });
    await act(async () => {
      fireEvent.keyDown(screen.getByRole('spinbutton'), { key: 'Enter' });
    });
    expect(mocked.upsertMonthlyGoal).toHaveBeenCalledWith(2000, '2025-03');
    expect(screen.getByTestId('monthly-goal').textContent).toContain(
      `${(400).toLocaleString()} / ${(2000).toLocaleString()} words (20%)`,
    );
  });

  it("on a month's first day goals met exactly show as reached: ring, month bar and today's bar", async () => {
    const answer = stats();
    answer.server_date = '2026-11-01';
    answer.daily = [
      { date: '2026-10-31', words_added: 900, words_written: 900, save_count: 1 },
      { date: '2026-11-01', words_added: 400, words_written: 800, save_count: 2 },
    ];
    answer.goals = {
      daily: { word_count: 400, today_added: 600, today_removed: 200 },
      monthly: { word_count: 400, month: '2026-11', month_added: 600, month_removed: 200 },
    };
    mocked.fetchWritingStats.mockResolvedValue(answer);
    const { container } = render(<WritingActivityDashboard />);
    await screen.findByText('Writing Activity');
    expect(screen.getByTestId('daily-goal').textContent).toContain('✓');
    expect(screen.getByTestId('monthly-goal').textContent).toContain('November 2026 Goal');
    expect(screen.getByTestId('monthly-goal').textContent).toContain('(100%)');
    expect(container.querySelector('.vc-monthly-goal__bar.vc-reached')).not.toBeNull();
    const bars = Array.from(container.querySelectorAll('.vc-recent__added'));
    expect(bars.map((b) => b.classList.contains('vc-reached'))).toEqual([
      true,
      true,
      false,
      false,
      false,
    ]);
  });

  // Older files and the writing-record command can hold negative counts: they are
  // no words added or removed, and no figure reads "+-50".
  it('shows a stored negative count of words added or removed as none', async () => {
    const answer = stats();
    answer.daily = [{ date: '2025-03-05', words_added: -50, words_written: -50, save_count: 1 }];
    answer.goals = {
      daily: { word_count: 500, today_added: -50, today_removed: 0 },
      monthly: { word_count: 1000, month: '2025-03', month_added: -30, month_removed: -10 },
    };
    mocked.fetchWritingStats.mockResolvedValue(answer);
    const { container } = render(<WritingActivityDashboard />);
    await screen.findByText('Writing Activity');
    expect(container.textContent).not.toMatch(/[+−-]-/);
    expect(screen.getByTestId('daily-goal').textContent).toContain('+0');
    expect(screen.getByTestId('monthly-goal').textContent).toContain('+0');
    expect(screen.getByTestId('monthly-goal').textContent).not.toContain('−');
    const today = container.querySelector('.vc-recent__row .vc-recent__words');
    expect(today?.textContent).toBe('—');
  });

  it('shows nothing when the statistics fail', async () => {
    mocked.fetchWritingStats.mockRejectedValue('no such table: writing_sessions');
    const { container } = render(<WritingActivityDashboard />);
    await act(async () => {});
    expect(container.innerHTML).toBe('');
  });
});
