// Typing the restore password on the settings page while the backup service lists
// 1,000 backups: for each key, the milliseconds from the key's event until the
// frame after it has been drawn. The floor: the same keys typed into a lone
// password field on a bare page in the same browser, in alternate rounds.
import { readFileSync } from 'node:fs';
import { request } from 'node:https';
import { beforeAll, test } from 'vitest';
import type { Page } from 'playwright-core';
import { setupAppWithBackupService } from '../../ui/e2e/harness';
import { interleaved, median } from './measure';

const BACKUPS = 1_000;
const ROUNDS = 6;
const GOAL_MS = 50;
const PASSWORD = 'lantern harbour 1894';
const FIELD = 'input[placeholder="Enter backup password to restore"]';

const app = setupAppWithBackupService();

/** One control request to the stand-in (it trusts only its own authority). */
function control(route: string, body: unknown): Promise<void> {
  const base = new URL(app.service().env.VESPREL_BACKUP_URL);
  const ca = readFileSync(app.service().env.VESPREL_BACKUP_CA_FILE);
  const data = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = request(
      {
        host: base.hostname,
        port: base.port,
        path: `/_control/${route}`,
        method: 'POST',
        ca,
        headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) },
      },
      (res) => {
        res.resume();
        res.on('end', () =>
          res.statusCode === 200 ? resolve() : reject(new Error(`${route}: ${res.statusCode}`)),
        );
      },
    );
    req.on('error', reject);
    req.end(data);
  });
}

beforeAll(async () => {
  // A thousand backups, one a day back from the start of December 2026.
  const day = 86_400_000;
  const start = Date.parse('2026-12-01T10:00:00Z');
  for (let i = 0; i < BACKUPS; i++)
    await control('seed', {
      id: `backup-${String(i).padStart(4, '0')}`,
      data_b64: Buffer.from(`backup ${i}`).toString('base64'),
      created_at: new Date(start - i * day).toISOString().replace('.000Z', 'Z'),
    });
});

declare global {
  interface Window {
    __keyFrames?: number[];
  }
}

/**
 * Types the password into the field key by key; answers each key's milliseconds
 * from its event's time stamp to the end of the first frame drawn after it (a
 * task posted from that frame's animation callback runs once the frame is done).
 */
async function typeTimed(page: Page): Promise<number[]> {
  await page.evaluate(() => {
    window.__keyFrames = [];
    document.addEventListener(
      'keydown',
      (e) => {
        const start = e.timeStamp;
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => window.__keyFrames!.push(performance.now() - start);
          channel.port2.postMessage(null);
        });
      },
      true,
    );
  });
  const field = page.locator(FIELD);
  await field.click();
  for (let i = 0; i < PASSWORD.length; i++) {
    await page.keyboard.press(PASSWORD[i] === ' ' ? 'Space' : PASSWORD[i]);
    await page.waitForFunction((n) => window.__keyFrames!.length > n, i, { polling: 'raf' });
  }
  if ((await field.inputValue()) !== PASSWORD) throw new Error('the field lost a key');
  return page.evaluate(() => window.__keyFrames!);
}

const oursKeys: number[] = [];
const floorKeys: number[] = [];

async function ours(): Promise<number> {
  const page = await app.open('/settings');
  await page.getByRole('heading', { name: `Available Backups (${BACKUPS})` }).waitFor();
  const keys = await typeTimed(page);
  await page.close();
  oursKeys.push(...keys);
  return median(keys);
}

async function floor(): Promise<number> {
  const page = await app.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.setContent(
    `<!doctype html><meta charset="utf-8"><input type="password" placeholder="Enter backup password to restore">`,
  );
  const keys = await typeTimed(page);
  await page.context().close();
  floorKeys.push(...keys);
  return median(keys);
}

test(`typing the restore password with ${BACKUPS} backups listed`, async () => {
  const ratio = await interleaved('settings typing', GOAL_MS, ROUNDS, ours, floor);
  const ms = (keys: number[]) =>
    `min ${Math.min(...keys).toFixed(1)} ms, median ${median(keys).toFixed(1)} ms`;
  const verdict = median(oursKeys) <= GOAL_MS ? 'within goal' : 'OFF GOAL';
  console.log(
    `settings typing (${BACKUPS} backups, key to next frame): ours ${ms(oursKeys)} ` +
      `(goal <= ${GOAL_MS} ms, ${verdict}); floor (a lone field) ${ms(floorKeys)}; ` +
      `ratio median ${ratio.median.toFixed(2)}x, min ${ratio.min.toFixed(2)}x; ` +
      `${oursKeys.length} keys in ${ROUNDS} rounds`,
  );
});
