// The writing-activity dashboard of the projects home over a seeded writing
// record: streaks, totals, the heatmap, the last days and the two goal editors.
import { randomUUID } from 'node:crypto';
import { expect, test } from 'vitest';
import { setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

// A local day (the program's and the test's zone are the same) n days back.
function daysAgo(n: number): string {
  const d = new Date();
  d.setDate(d.getDate() - n);
  const pad = (v: number) => String(v).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function seedDay(back: number, added: number, removed: number, saves = 1) {
  app.program.sql(
    `INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES ('${randomUUID()}', '${daysAgo(back)}', ${added}, ${removed}, ${saves});`,
  );
}

const goals = () =>
  app.program
    .sql(
      "SELECT type || ':' || word_count || ':' || IFNULL(goal_month, '') FROM writing_goals ORDER BY type;",
    )
    .trim();

test('with no writing yet the figures are zero and the heatmap waits', async () => {
  seedProject(app.program, 'First Novel');
  const page = await app.open('/');
  const card = page.getByRole('region', { name: 'Writing Activity' });
  await card.getByText('Start writing to see your activity here!').waitFor();
  expect(await card.getByText('0 days').count()).toBe(2);
  expect(await card.getByText('0 words').isVisible()).toBe(true);
  expect(await card.getByRole('img', { name: 'Writing heatmap' }).count()).toBe(0);
  await card.getByRole('button', { name: /Set daily goal/ }).waitFor();
  await card.getByRole('button', { name: '+ Set a monthly writing goal' }).waitFor();
});

test('a seeded record shows streaks, totals, heatmap cells and recent days; goals are stored', async () => {
  seedDay(0, 600, 200);
  seedDay(1, 300, 0);
  seedDay(2, 100, 0);
  for (let back = 40; back < 45; back++) seedDay(back, 1000, 0);
  seedDay(50, 0, 0, 3); // saves that changed nothing: not an active day
  const page = await app.open('/');
  const card = page.getByRole('region', { name: 'Writing Activity' });
  const heatmap = card.getByRole('img', { name: 'Writing heatmap' });
  await heatmap.waitFor();

  expect(await card.getByText('3 days', { exact: true }).isVisible()).toBe(true); // current
  expect(await card.getByText('5 days', { exact: true }).isVisible()).toBe(true); // longest
  expect(await card.getByText('5.8K words').isVisible()).toBe(true); // 5,800 net
  expect(await card.getByText('8 active writing days in the last year').isVisible()).toBe(true);
  expect(await heatmap.locator('rect.vc-heatmap__cell').count()).toBeGreaterThanOrEqual(52 * 7 + 1);
  expect(await heatmap.locator('rect.vc-heatmap__cell:not([data-level="0"])').count()).toBe(8);
  const todayCell = heatmap.locator(`rect[data-date="${daysAgo(0)}"]`);
  await todayCell.hover();
  const tooltip = page.getByRole('tooltip');
  await tooltip.waitFor();
  expect(await tooltip.textContent()).toMatch(/^\+600 −200 [A-Z][a-z]{2} \d{1,2}, \d{4}$/);
  const recent = card.getByTestId('recent-activity');
  expect(await recent.getByText('Today').isVisible()).toBe(true);
  expect(await recent.getByText('Yest.').isVisible()).toBe(true);
  expect(await recent.textContent()).toContain('+600 −200');
  await app.screenshot(page, 'seeded');

  // Daily goal: a zero is refused with the editor kept open, 500 is stored.
  await card.getByRole('button', { name: /Set daily goal/ }).click();
  const dailyField = card.getByLabel('Words per day');
  await dailyField.fill('0');
  await dailyField.press('Enter');
  expect(await dailyField.isVisible()).toBe(true);
  await dailyField.fill('500');
  await dailyField.press('Enter');
  const daily = card.getByTestId('daily-goal');
  await daily.waitFor();
  expect(await daily.textContent()).toContain('400 / 500');
  expect(await daily.textContent()).toContain('80%');
  expect(goals()).toBe('daily:500:');

  // Monthly goal for the answer's month.
  await card.getByRole('button', { name: '+ Set a monthly writing goal' }).click();
  const monthlyField = card.getByRole('spinbutton');
  await monthlyField.fill('50000');
  await monthlyField.press('Enter');
  const monthly = card.getByTestId('monthly-goal');
  await monthly.waitFor();
  expect(await monthly.textContent()).toMatch(/[A-Z][a-z]+ \d{4} Goal.*\/ 50,000 words \(\d+%\)/);
  expect(goals()).toBe(`daily:500:\nmonthly:50000:${daysAgo(0).slice(0, 7)}`);
  await app.screenshot(page, 'goals');

  // Shown anew, the card reads the stored goals back.
  await page.reload();
  await card.getByTestId('daily-goal').waitFor();
  await card.getByTestId('monthly-goal').waitFor();

  // Clearing both.
  await card.getByTestId('daily-goal').click();
  await card.getByRole('button', { name: 'Clear goal' }).click();
  await card.getByRole('button', { name: /Set daily goal/ }).waitFor();
  await card.getByTestId('monthly-goal').click();
  await card.getByRole('button', { name: 'Clear', exact: true }).click();
  await card.getByRole('button', { name: '+ Set a monthly writing goal' }).waitFor();
  expect(goals()).toBe('');
});

test('a narrow window puts two cells per row and the recent days below the heatmap', async () => {
  const page = await app.open('/', { viewport: { width: 600, height: 900 } });
  const card = page.getByRole('region', { name: 'Writing Activity' });
  const heatmap = card.getByRole('img', { name: 'Writing heatmap' });
  await heatmap.waitFor();
  const recent = card.getByTestId('recent-activity');
  expect(await recent.getByRole('heading', { name: 'Recent Activity' }).count()).toBe(0);
  const [map, days] = [await heatmap.boundingBox(), await recent.boundingBox()];
  expect(days!.y).toBeGreaterThan(map!.y + map!.height);
  const current = await card.getByText('Current streak').boundingBox();
  const total = await card.getByText('Total words').boundingBox();
  expect(total!.y).toBeGreaterThan(current!.y);
  await app.screenshot(page, 'narrow');
});

test('a failed statistics request shows no card at all', async () => {
  const page = await app.blank();
  await page.route('**/ipc/get_writing_stats', (route) =>
    route.fulfill({ status: 400, body: JSON.stringify('database is locked') }),
  );
  await page.goto(app.url('/'));
  await page.getByRole('article', { name: 'First Novel' }).waitFor();
  await expect.poll(() => page.getByTestId('writing-activity-loading').count()).toBe(0);
  expect(await page.getByRole('region', { name: 'Writing Activity' }).count()).toBe(0);
});
