// Today's words against the daily goal: a small ring, gold while short of the
// goal and green once it is reached, with "{added} / {goal} today".
import { goalRingArc } from './sidePanelModel';

export interface DailyGoalRingProps {
  added: number;
  goal: number;
}

// A stored count below 0 (older files, the writing-record command) is no words
// added, as the arc already takes it.
export function DailyGoalRing({ added, goal }: DailyGoalRingProps) {
  const { progress, circumference, length } = goalRingArc(added, goal);
  const reached = progress >= 1;
  return (
    <div className="wsp-goal" data-testid="daily-goal-ring">
      <svg width={26} height={26} viewBox="0 0 26 26" aria-hidden="true">
        <g transform="rotate(-90 13 13)">
          <circle cx={13} cy={13} r={11} fill="none" stroke="#E8D5C4" strokeWidth={2.5} />
          <circle
            cx={13}
            cy={13}
            r={11}
            fill="none"
            stroke={reached ? '#22C55E' : '#C17F3E'}
            strokeWidth={2.5}
            strokeDasharray={`${length} ${circumference}`}
            strokeLinecap="round"
            data-testid="daily-goal-arc"
          />
        </g>
      </svg>
      <span className="wsp-goal-text">
        {Math.max(0, added).toLocaleString()} / {goal.toLocaleString()} today
      </span>
    </div>
  );
}
