// Arithmetic of the writing-activity dashboard: the heatmap grid and its levels,
// the last days' bars, goal shares and the short forms of counts. Dates are local
// calendar days; the stats answer writes them as "YYYY-MM-DD".
import type { WritingStats } from '../shell/records';
import { shortUnits } from '../shell/shortCount';

export type WritingDay = WritingStats['daily'][number];

export const CELL = 11;
export const STEP = 13;
export const WEEKS = 53;
export const DAYS = 7;
export const LEFT = 28;
export const TOP = 16;
export const WIDTH = LEFT + WEEKS * STEP; // 717
export const HEIGHT = TOP + DAYS * STEP + 24; // 131
export const LEVEL_COLOURS = ['#F5F0E8', '#E8D5C4', '#D4A05A', '#C17F3E', '#2B4C5E'];
export const DAY_LABELS = ['', 'Mon', '', 'Wed', '', 'Fri', ''];
export const MONTH_LABELS = [
  'Jan',
  'Feb',
  'Mar',
  'Apr',
  'May',
  'Jun',
  'Jul',
  'Aug',
  'Sep',
  'Oct',
  'Nov',
  'Dec',
];

/** A local day written "YYYY-MM-DD". */
export function dateKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The answer's date at local midnight; the current day when it has none or it does not read. */
export function todayOf(serverDate: string | undefined, now: Date = new Date()): Date {
  const found = /^(\d{4})-(\d{2})-(\d{2})$/.exec(serverDate ?? '');
  if (found) {
    const noon = new Date(Number(found[1]), Number(found[2]) - 1, Number(found[3]), 12);
    if (!Number.isNaN(noon.getTime())) return startOfDay(noon);
  }
  return startOfDay(now);
}

function startOfDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** Calendar arithmetic that stays on midnight across daylight-saving changes. */
export function addDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);
}

/** A day's words added and removed, rebuilt from its net and written counts. */
export function splitDay(day: Pick<WritingDay, 'words_added' | 'words_written'>): {
  added: number;
  removed: number;
} {
  const net = day.words_added;
  const written = day.words_written;
  return { added: Math.round((written + net) / 2), removed: Math.round((written - net) / 2) };
}

export interface DayTotals {
  value: number;
  added: number;
  removed: number;
}

/** Sums the entries of each date: heatmap value (positive net only), added, removed. */
export function totalsByDate(daily: WritingDay[]): Map<string, DayTotals> {
  const out = new Map<string, DayTotals>();
  for (const day of daily) {
    const { added, removed } = splitDay(day);
    const sum = out.get(day.date) ?? { value: 0, added: 0, removed: 0 };
    sum.value += day.words_added > 0 ? day.words_added : 0;
    sum.added += added;
    sum.removed += removed;
    out.set(day.date, sum);
  }
  return out;
}

export interface HeatmapCell extends DayTotals {
  column: number;
  row: number;
  date: Date;
  level: number;
}

export interface HeatmapLabel {
  column: number;
  text: string;
}

export interface Heatmap {
  cells: HeatmapCell[];
  months: HeatmapLabel[];
  thresholds: [number, number, number];
}

/** Three level limits from the positive values: the quartile positions, or 1, 2, 3. */
export function levelThresholds(values: number[]): [number, number, number] {
  const positive = values.filter((v) => v > 0).sort((a, b) => a - b);
  const n = positive.length;
  if (n === 0) return [1, 2, 3];
  return [
    positive[Math.floor(0.25 * n)],
    positive[Math.floor(0.5 * n)],
    positive[Math.floor(0.75 * n)],
  ];
}

export function levelOf(value: number, [t1, t2, t3]: [number, number, number]): number {
  if (value <= 0) return 0;
  if (value <= t1) return 1;
  if (value <= t2) return 2;
  if (value <= t3) return 3;
  return 4;
}

/** The first day of the year grid: the Sunday 52 weeks before today's week. */
function heatmapStart(today: Date): Date {
  return addDays(today, -(52 * 7) - today.getDay());
}

/**
 * The days with words written among those the year grid shows. The stats answer
 * counts every day it holds, about two years of them, which the line under the
 * grid ("in the last year") must not show.
 */
export function activeDaysShown(daily: WritingDay[], today: Date): number {
  const first = dateKey(heatmapStart(today));
  const last = dateKey(today);
  const active = new Set<string>();
  for (const day of daily)
    if (day.words_written > 0 && day.date >= first && day.date <= last) active.add(day.date);
  return active.size;
}

/** The year grid: 53 week columns from Sunday to Saturday, ending at today. */
export function buildHeatmap(daily: WritingDay[], today: Date): Heatmap {
  const byDate = totalsByDate(daily);
  const first = heatmapStart(today);
  const cells: HeatmapCell[] = [];
  const months: HeatmapLabel[] = [];
  let lastMonth = -1;
  for (let column = 0; column < WEEKS; column++) {
    const sunday = addDays(first, 7 * column);
    if (column === 0 || sunday.getMonth() !== lastMonth) {
      months.push({ column, text: MONTH_LABELS[sunday.getMonth()] });
      lastMonth = sunday.getMonth();
    }
    for (let row = 0; row < DAYS; row++) {
      const date = addDays(first, 7 * column + row);
      if (date.getTime() > today.getTime()) continue;
      const sum = byDate.get(dateKey(date)) ?? { value: 0, added: 0, removed: 0 };
      cells.push({ column, row, date, ...sum, level: 0 });
    }
  }
  const thresholds = levelThresholds(cells.map((c) => c.value));
  for (const cell of cells) cell.level = levelOf(cell.value, thresholds);
  return { cells, months, thresholds };
}

export interface RecentDay extends Omit<DayTotals, 'value'> {
  date: Date;
  label: string;
}

/** Today and the four days before it, newest first. */
export function recentDays(daily: WritingDay[], today: Date): RecentDay[] {
  const byDate = totalsByDate(daily);
  return [0, 1, 2, 3, 4].map((back) => {
    const date = addDays(today, -back);
    const sum = byDate.get(dateKey(date));
    const label =
      back === 0
        ? 'Today'
        : back === 1
          ? 'Yest.'
          : date.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
    return { date, label, added: sum?.added ?? 0, removed: sum?.removed ?? 0 };
  });
}

/** The common scale of the recent bars. */
export function barScale(days: RecentDay[], dailyGoal: number | null): number {
  return Math.max(1, dailyGoal ?? 0, ...days.flatMap((d) => [d.added, d.removed]));
}

/** A bar's width in percent of the row: a non-zero amount is never thinner than 2 %. */
export function barPercent(amount: number, scale: number): number {
  if (amount <= 0) return 0;
  return Math.max(2, (amount / scale) * 100);
}

export interface GoalProgress {
  progress: number;
  /** Rounded percent reached, at most 100. */
  share: number;
  reached: boolean;
}

/**
 * Net progress against a goal. A goal of zero or below (stored by a direct
 * command; the editors refuse it) counts as reached rather than dividing by it.
 */
export function goalProgress(added: number, removed: number, goal: number): GoalProgress {
  const progress = Math.max(0, added - removed);
  if (goal <= 0) return { progress, share: 100, reached: true };
  return {
    progress,
    share: Math.min(100, Math.round((progress / goal) * 100)),
    reached: progress >= goal,
  };
}

/** A typed goal as a whole number above 0, or null when it is none. */
export function parseGoal(text: string): number | null {
  // Read as the number field reads it, so "1e3" is a thousand; a fraction is cut.
  // Beyond 2^53 the number read is not the one typed, and would be stored and shown.
  const value = text.trim() === '' ? Number.NaN : Math.trunc(Number(text));
  return Number.isSafeInteger(value) && value > 0 ? value : null;
}

/** 12345 -> "12.3K", 1000 -> "1.0K", 999 -> "999"; below 1,000 (and negatives) in full. */
export function shortCount(n: number): string {
  return shortUnits(n, 'K', 'M') ?? n.toLocaleString();
}

export function daysText(n: number): string {
  return `${n}${n === 1 ? ' day' : ' days'}`;
}

export function activeDaysText(n: number): string {
  return `${n} active writing day${n === 1 ? '' : 's'} in the last year`;
}

/** "2025-03" -> "March 2025" (taken at the 15th, clear of any zone edge); nothing for an unreadable month. */
export function monthName(month: string): string {
  const found = /^(\d{4})-(\d{2})/.exec(month);
  const index = found ? Number(found[2]) - 1 : -1;
  if (!found || index < 0 || index > 11) return '';
  return new Date(Number(found[1]), index, 15).toLocaleDateString('en-US', {
    month: 'long',
    year: 'numeric',
  });
}

/** "Mar 5, 2025" */
export function longDay(date: Date): string {
  return date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
}
