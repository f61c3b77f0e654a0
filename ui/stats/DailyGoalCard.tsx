// The daily goal cell: a ring of today's share of the goal, or a button to set one;
// clicking either opens the editor in place.
import { deleteDailyGoal, upsertDailyGoal } from '../shell/commands';
import { AddedRemoved } from './AddedRemoved';
import { goalProgress } from './activity';
import { goalKeys, useGoalEditor } from './useGoalEditor';

const RADIUS = 16;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export interface DailyGoalCardProps {
  goal: number | null;
  todayAdded: number;
  todayRemoved: number;
  onChange(wordCount: number | null): void;
}

export function DailyGoalCard({ goal, todayAdded, todayRemoved, onChange }: DailyGoalCardProps) {
  const editor = useGoalEditor(upsertDailyGoal, deleteDailyGoal, onChange);

  if (editor.open) {
    return (
      <div className="vc-stat-card vc-goal-editor" data-testid="daily-goal-editor">
        <label className="vc-stat-card__label" htmlFor="vc-daily-goal-input">
          Words per day
        </label>
        <input
          id="vc-daily-goal-input"
          className="vc-goal-input"
          type="number"
          min={1}
          placeholder="1000"
          autoFocus
          value={editor.text}
          disabled={editor.busy}
          onChange={(e) => editor.setText(e.target.value)}
          onKeyDown={goalKeys(editor)}
        />
        <div className="vc-goal-editor__buttons">
          <button
            type="button"
            className="vc-goal-save"
            aria-label="Save daily goal"
            disabled={editor.busy}
            onClick={editor.save}
          >
            ✓
          </button>
          <button type="button" className="vc-goal-cancel" onClick={editor.close}>
            Cancel
          </button>
          {goal !== null && (
            <button
              type="button"
              className="vc-goal-clear"
              disabled={editor.busy}
              onClick={editor.clear}
            >
              Clear goal
            </button>
          )}
        </div>
      </div>
    );
  }

  if (goal === null) {
    return (
      <button
        type="button"
        className="vc-stat-card vc-goal-empty"
        onClick={() => editor.start(null)}
      >
        <span className="vc-stat-card__icon" aria-hidden="true">
          🎯
        </span>
        <span className="vc-goal-empty__title">Set daily goal</span>
        <span className="vc-stat-card__label">Words per day</span>
      </button>
    );
  }

  const { progress, share, reached } = goalProgress(todayAdded, todayRemoved, goal);
  return (
    <button
      type="button"
      className="vc-stat-card vc-daily-goal"
      data-testid="daily-goal"
      onClick={() => editor.start(goal)}
    >
      <svg width="40" height="40" viewBox="0 0 40 40" className="vc-goal-ring" aria-hidden="true">
        <circle cx="20" cy="20" r={RADIUS} fill="none" stroke="#F5F0E8" strokeWidth="3" />
        <circle
          cx="20"
          cy="20"
          r={RADIUS}
          fill="none"
          stroke={reached ? '#2B4C5E' : '#C17F3E'}
          strokeWidth="3"
          strokeLinecap="round"
          strokeDasharray={`${(share / 100) * CIRCUMFERENCE} ${CIRCUMFERENCE}`}
          transform="rotate(-90 20 20)"
          data-testid="daily-goal-ring"
        />
        <text x="20" y="24" textAnchor="middle" fontSize="10" fill="#2D2A26">
          {reached ? '✓' : `${share}%`}
        </text>
      </svg>
      <span className="vc-daily-goal__figures">
        <span className="vc-daily-goal__progress">
          {progress.toLocaleString()} / {goal.toLocaleString()}
        </span>
        <AddedRemoved added={todayAdded} removed={todayRemoved} />
      </span>
    </button>
  );
}
