// The last five days as bars on one scale, with the daily goal as a marker.
import { useMemo } from 'react';
import { AddedRemoved } from './AddedRemoved';
import { barPercent, barScale, recentDays, type WritingDay } from './activity';

export interface RecentActivityProps {
  daily: WritingDay[];
  today: Date;
  dailyGoal: number | null;
  showHeading: boolean;
}

export function RecentActivity({ daily, today, dailyGoal, showHeading }: RecentActivityProps) {
  const days = useMemo(() => recentDays(daily, today), [daily, today]);
  const scale = barScale(days, dailyGoal);
  return (
    <div className="vc-recent" data-testid="recent-activity">
      {showHeading && <h3 className="vc-recent__heading">Recent Activity</h3>}
      {days.map((day) => {
        const metGoal = dailyGoal !== null && day.added - day.removed >= dailyGoal;
        return (
          <div className="vc-recent__row" key={day.label}>
            <span className="vc-recent__label">{day.label}</span>
            <span className="vc-recent__track">
              <span
                className={metGoal ? 'vc-recent__added vc-reached' : 'vc-recent__added'}
                style={{ width: `${barPercent(day.added, scale)}%` }}
              />
              <span
                className="vc-recent__removed"
                style={{ width: `${barPercent(day.removed, scale)}%` }}
              />
              {dailyGoal !== null && (
                <span
                  className="vc-recent__goal"
                  style={{ left: `${Math.min(100, (dailyGoal / scale) * 100)}%` }}
                />
              )}
            </span>
            <span className="vc-recent__words">
              {day.added <= 0 && day.removed <= 0 ? (
                '—'
              ) : (
                <AddedRemoved added={day.added} removed={day.removed} />
              )}
            </span>
          </div>
        );
      })}
    </div>
  );
}
