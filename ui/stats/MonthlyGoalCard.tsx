// The month's goal: its progress bar, or a small button to set one; the editor
// opens in place.
import { deleteMonthlyGoal, upsertMonthlyGoal } from '../shell/commands';
import type { WritingStats } from '../shell/records';
import { AddedRemoved } from './AddedRemoved';
import { goalProgress, monthName } from './activity';
import { goalKeys, useGoalEditor } from './useGoalEditor';

export interface MonthlyGoalCardProps {
  monthly: WritingStats['goals']['monthly'];
  onChange(wordCount: number | null): void;
}

export function MonthlyGoalCard({ monthly, onChange }: MonthlyGoalCardProps) {
  const { month, word_count: goal, month_added: added, month_removed: removed } = monthly;
  const editor = useGoalEditor(
    (wordCount) => upsertMonthlyGoal(wordCount, month),
    () => deleteMonthlyGoal(month),
    onChange,
  );
  const name = monthName(month) || 'Monthly';

  if (editor.open) {
    return (
      <div className="vc-monthly-goal vc-goal-editor--row" data-testid="monthly-goal-editor">
        <label htmlFor="vc-monthly-goal-input">{name} goal:</label>
        <input
          id="vc-monthly-goal-input"
          className="vc-goal-input"
          type="number"
          min={1}
          placeholder="50000"
          autoFocus
          value={editor.text}
          disabled={editor.busy}
          onChange={(e) => editor.setText(e.target.value)}
          onKeyDown={goalKeys(editor)}
        />
        <span>words</span>
        <button type="button" className="vc-goal-save" disabled={editor.busy} onClick={editor.save}>
          Save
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
            Clear
          </button>
        )}
      </div>
    );
  }

  if (goal === null) {
    return (
      <button type="button" className="vc-monthly-goal-empty" onClick={() => editor.start(null)}>
        + Set a monthly writing goal
      </button>
    );
  }

  const { progress, share, reached } = goalProgress(added, removed, goal);
  return (
    <button
      type="button"
      className="vc-monthly-goal"
      data-testid="monthly-goal"
      onClick={() => editor.start(goal)}
    >
      <span className="vc-monthly-goal__line">
        <span className="vc-monthly-goal__name">{name} Goal</span>
        <span className="vc-monthly-goal__figures">
          {progress.toLocaleString()} / {goal.toLocaleString()} words ({share}%){' '}
          <AddedRemoved added={added} removed={removed} />
        </span>
      </span>
      <span className="vc-monthly-goal__track">
        <span
          className={reached ? 'vc-monthly-goal__bar vc-reached' : 'vc-monthly-goal__bar'}
          style={{ width: `${Math.max(1, share)}%` }}
        />
      </span>
    </button>
  );
}
