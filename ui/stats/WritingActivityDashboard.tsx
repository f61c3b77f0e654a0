// The projects home's "Writing Activity" card: streaks, total words, the daily
// and monthly goals, the year heatmap and the last five days, all from one
// statistics answer read when the card first shows.
import { useEffect, useMemo, useState } from 'react';
import { fetchWritingStats } from '../shell/commands';
import type { WritingStats } from '../shell/records';
import { useIsMobile } from '../shell/useIsMobile';
import { DailyGoalCard } from './DailyGoalCard';
import { MonthlyGoalCard } from './MonthlyGoalCard';
import { RecentActivity } from './RecentActivity';
import { StatCard } from './StatCard';
import { WritingHeatmap } from './WritingHeatmap';
import { activeDaysShown, activeDaysText, daysText, shortCount, todayOf } from './activity';
import './stats.css';

export function WritingActivityDashboard() {
  const [stats, setStats] = useState<WritingStats | null>(null);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const narrow = useIsMobile(640);
  const belowWide = useIsMobile(1024);

  useEffect(() => {
    let live = true;
    fetchWritingStats()
      .then((answer) => {
        if (live) setStats(answer);
      })
      .catch(() => {
        if (live) setFailed(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, []);

  const today = useMemo(() => todayOf(stats?.server_date), [stats?.server_date]);

  if (loading) {
    return (
      <div className="vc-activity vc-activity--loading" data-testid="writing-activity-loading" />
    );
  }
  if (failed || !stats) return null;

  const setDailyGoal = (wordCount: number | null) =>
    setStats((s) =>
      s ? { ...s, goals: { ...s.goals, daily: { ...s.goals.daily, word_count: wordCount } } } : s,
    );
  const setMonthlyGoal = (wordCount: number | null) =>
    setStats((s) =>
      s
        ? { ...s, goals: { ...s.goals, monthly: { ...s.goals.monthly, word_count: wordCount } } }
        : s,
    );

  const { streaks, totals, goals } = stats;
  return (
    <section className="vc-activity" aria-label="Writing Activity">
      <h2 className="vc-activity__heading">Writing Activity</h2>
      <div className={narrow ? 'vc-activity__cells vc-activity__cells--two' : 'vc-activity__cells'}>
        <StatCard icon="🔥" value={daysText(streaks.current)} label="Current streak" />
        <StatCard icon="🏆" value={daysText(streaks.longest)} label="Longest streak" />
        <StatCard
          icon="✍️"
          value={`${shortCount(totals.total_net_words)} words`}
          label="Total words"
        />
        <DailyGoalCard
          goal={goals.daily.word_count}
          todayAdded={goals.daily.today_added}
          todayRemoved={goals.daily.today_removed}
          onChange={setDailyGoal}
        />
      </div>
      <MonthlyGoalCard monthly={goals.monthly} onChange={setMonthlyGoal} />
      {totals.total_days_active > 0 ? (
        <div
          className={belowWide ? 'vc-activity__body' : 'vc-activity__body vc-activity__body--wide'}
        >
          <div className="vc-activity__map">
            <WritingHeatmap daily={stats.daily} today={today} />
            <p className="vc-activity__days">
              {activeDaysText(activeDaysShown(stats.daily, today))}
            </p>
          </div>
          <RecentActivity
            daily={stats.daily}
            today={today}
            dailyGoal={goals.daily.word_count}
            showHeading={!belowWide}
          />
        </div>
      ) : (
        <div className="vc-activity__empty">
          <p className="vc-activity__empty-title">Start writing to see your activity here!</p>
          <p className="vc-activity__empty-text">
            Your heatmap will fill up as you write and save scenes.
          </p>
        </div>
      )}
    </section>
  );
}
