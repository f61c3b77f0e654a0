import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  activeDaysShown,
  barPercent,
  barScale,
  buildHeatmap,
  dateKey,
  daysText,
  goalProgress,
  levelThresholds,
  monthName,
  parseGoal,
  recentDays,
  shortCount,
  splitDay,
  todayOf,
  type WritingDay,
} from './activity';

const day = (date: string, net: number, written: number): WritingDay => ({
  date,
  words_added: net,
  words_written: written,
  save_count: 1,
});

describe('heatmap grid', () => {
  it('ends at today: on a Wednesday the last column holds Sunday to Wednesday', () => {
    const wednesday = new Date(2025, 2, 5); // 5 March 2025
    const map = buildHeatmap([], wednesday);
    expect(map.cells).toHaveLength(52 * 7 + 4);
    const last = map.cells[map.cells.length - 1];
    expect([last.column, last.row, dateKey(last.date)]).toEqual([52, 3, '2025-03-05']);
    expect(dateKey(map.cells[0].date)).toBe('2024-03-03');
    expect(map.cells[0].date.getDay()).toBe(0);
    expect(map.thresholds).toEqual([1, 2, 3]);
  });

  it('counts as active only the days with words written that the grid shows', () => {
    const wednesday = new Date(2025, 2, 5);
    const daily = [
      day('2023-06-01', 500, 500), // the stats answer reaches back about two years
      day('2024-03-02', 80, 80), // the day before the grid's first Sunday
      day('2024-03-03', 10, 10),
      day('2024-09-09', -40, 60),
      day('2024-09-10', 0, 0), // saves that changed nothing
      day('2025-03-05', 400, 800),
      day('2025-03-06', 5, 5), // after today (a clock set back)
    ];
    expect(activeDaysShown(daily, wednesday)).toBe(3);
  });

  it('labels the first column and each column whose Sunday starts another month', () => {
    const map = buildHeatmap([], new Date(2025, 2, 5));
    expect(map.months[0]).toEqual({ column: 0, text: 'Mar' });
    expect(map.months.map((m) => m.text)).toEqual([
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
      'Jan',
      'Feb',
      'Mar',
    ]);
    // The column of Sunday 2024-03-31 still belongs to March; April starts at 2024-04-07.
    expect(map.months[1].column).toBe(5);
  });

  it('levels the drawn cells by the quartiles of their positive values', () => {
    const today = new Date(2025, 2, 5);
    const map = buildHeatmap(
      [
        day('2025-03-01', 10, 10),
        day('2025-03-02', 20, 20),
        day('2025-03-03', 30, 30),
        day('2025-03-04', 40, 40),
        day('2025-03-05', -50, 150),
        day('2026-01-01', 999, 999), // after today: not drawn, not counted
      ],
      today,
    );
    expect(map.thresholds).toEqual([20, 30, 40]);
    const at = (key: string) => map.cells.find((c) => dateKey(c.date) === key)!;
    expect(
      ['2025-03-01', '2025-03-02', '2025-03-03', '2025-03-04'].map((k) => at(k).level),
    ).toEqual([1, 1, 2, 3]);
    expect(at('2025-03-05')).toMatchObject({ level: 0, value: 0, added: 50, removed: 100 });
    expect(levelThresholds([5, 1, 100, 9, 0, -3, 50])).toEqual([5, 9, 50]);
  });

  it('sums the entries of one date', () => {
    const map = buildHeatmap(
      [day('2025-03-05', 10, 30), day('2025-03-05', 5, 5)],
      new Date(2025, 2, 5),
    );
    expect(map.cells[map.cells.length - 1]).toMatchObject({ value: 15, added: 25, removed: 10 });
  });
});

describe('day arithmetic', () => {
  it('rebuilds added and removed from net and written', () => {
    expect(splitDay({ words_added: -200, words_written: 400 })).toEqual({
      added: 100,
      removed: 300,
    });
    expect(splitDay({ words_added: 0, words_written: 0 })).toEqual({ added: 0, removed: 0 });
  });

  it('reads the server date as a local day, falling back to now', () => {
    expect(dateKey(todayOf('2025-03-05'))).toBe('2025-03-05');
    expect(dateKey(todayOf('', new Date(2024, 0, 9, 23, 30)))).toBe('2024-01-09');
    expect(dateKey(todayOf('soon', new Date(2024, 0, 9)))).toBe('2024-01-09');
  });

  it('lists today and four days back with their labels and one bar scale', () => {
    const days = recentDays(
      [day('2025-03-05', 100, 300), day('2025-03-03', 50, 50)],
      new Date(2025, 2, 5),
    );
    expect(days.map((d) => d.label)).toEqual(['Today', 'Yest.', 'Mar 3', 'Mar 2', 'Mar 1']);
    expect(days[0]).toMatchObject({ added: 200, removed: 100 });
    expect(days[1]).toMatchObject({ added: 0, removed: 0 });
    expect(barScale(days, null)).toBe(200);
    expect(barScale(days, 500)).toBe(500);
    expect(barScale([], null)).toBe(1);
    expect([barPercent(0, 100), barPercent(1, 1000), barPercent(50, 200)]).toEqual([0, 2, 25]);
  });
});

describe('goals and counts', () => {
  it.each([
    [600, 200, 500, { progress: 400, share: 80, reached: false }],
    [900, 200, 500, { progress: 700, share: 100, reached: true }],
    [700, 200, 500, { progress: 500, share: 100, reached: true }],
    [499, 0, 500, { progress: 499, share: 100, reached: false }],
    [100, 300, 500, { progress: 0, share: 0, reached: false }],
    [0, 0, 0, { progress: 0, share: 100, reached: true }],
  ])('added %i removed %i goal %i', (added, removed, goal, expected) => {
    expect(goalProgress(added, removed, goal)).toEqual(expected);
  });

  it('takes only whole numbers above 0 as a goal', () => {
    expect(['abc', '0', '-5', '', '750', '12.7'].map(parseGoal)).toEqual([
      null,
      null,
      null,
      null,
      750,
      12,
    ]);
  });

  // Past 2^53 a typed number is no longer held exactly: the goal stored and shown
  // would be another number than the one typed, so none is taken.
  it('takes no goal that the page cannot hold exactly', () => {
    expect(
      ['9007199254740991', '9007199254740992', '99999999999999999', '1e300', '1e400'].map(
        parseGoal,
      ),
    ).toEqual([9007199254740991, null, null, null, null]);
  });

  // A number field holds exponent forms as the number they write; the goal is that number.
  it('reads a goal written with an exponent as the number the field shows', () => {
    expect(['1e3', '2.5e4', '5E2', '1e-3'].map(parseGoal)).toEqual([1000, 25000, 500, null]);
  });

  it('writes short counts and day counts', () => {
    expect([12345, 1000, 999, 2_500_000].map(shortCount)).toEqual(['12.3K', '1.0K', '999', '2.5M']);
    expect([999_949, 999_950, 999_999].map(shortCount)).toEqual(['999.9K', '1.0M', '1.0M']);
    expect(shortCount(-12345)).toBe((-12345).toLocaleString());
    expect([0, 1, 2].map(daysText)).toEqual(['0 days', '1 day', '2 days']);
    expect(monthName('2025-03')).toBe('March 2025');
  });
});

// Local days in zones whose clocks move: a day of 23 or 25 hours must neither
// repeat a date nor skip one, and a month's first day belongs to that month.
describe.each(['America/New_York', 'Europe/Berlin'])('in %s', (zone) => {
  const zoneBefore = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = zoneBefore;
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  // The calendar days from `from` to `to`, counted without the local clock.
  const calendar = (from: string, to: string) => {
    const out: string[] = [];
    for (let t = Date.parse(`${from}T00:00Z`); t <= Date.parse(`${to}T00:00Z`); t += 86_400_000)
      out.push(new Date(t).toISOString().slice(0, 10));
    return out;
  };

  it.each([
    ['2025-03-05', '2024-03-03'], // spans both of each zone's changes
    ['2025-11-01', '2024-10-27'], // a month's first day, just before the autumn change
    ['2026-11-01', '2025-11-02'], // the day the clocks go back in New York
    ['2026-03-29', '2025-03-30'], // the day the clocks go forward in Berlin
  ])('the heatmap ending %s holds each day from %s once, in order', (today, first) => {
    expect(new Date(2025, 6, 1).getTimezoneOffset()).not.toBe(
      new Date(2025, 0, 1).getTimezoneOffset(),
    );
    const map = buildHeatmap([day(today, 40, 40)], todayOf(today));
    const days = calendar(first, today);
    expect(map.cells.map((c) => dateKey(c.date))).toEqual(days);
    expect(map.cells.every((c, i) => c.column === Math.floor(i / 7) && c.row === i % 7)).toBe(true);
    expect(map.cells.at(-1)).toMatchObject({ value: 40, level: 1 });
  });

  it("on a month's first day, just after midnight, today and the days before are the calendar's", () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 10, 1, 0, 30)); // 1 November 2026, the clocks go back at 2:00
    const today = todayOf(undefined);
    expect(dateKey(today)).toBe('2026-11-01');
    const days = recentDays([day('2026-11-01', 5, 5), day('2026-10-31', 7, 9)], today);
    expect(days.map((d) => [dateKey(d.date), d.label, d.added, d.removed])).toEqual([
      ['2026-11-01', 'Today', 5, 0],
      ['2026-10-31', 'Yest.', 8, 1],
      ['2026-10-30', 'Oct 30', 0, 0],
      ['2026-10-29', 'Oct 29', 0, 0],
      ['2026-10-28', 'Oct 28', 0, 0],
    ]);
    expect(monthName('2026-11')).toBe('November 2026');
  });
});
