// End-to-end harness: the real program in its loopback HTTP mode, on a data
// folder of its own, driven through Debian's Chromium by playwright-core.
//
// A scenario file is a few lines:
//
//   const app = setupApp();
//   test('the home route loads', async () => {
//     const page = await app.open('/');
//     await expect.poll(() => page.getByText('...').isVisible()).toBe(true);
//     await app.screenshot(page, 'home');
//   });
//
// setupApp starts one program and one browser for the file; every open() gets a
// fresh browser context carrying the run's secret cookie.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import { startBackupStandIn, type BackupStandIn } from './backupStandIn';

const repoRoot = path.resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const programPath = process.env.VESPREL_PROGRAM ?? path.join(repoRoot, 'build/vesprel-corvane');
const chromiumPath = process.env.VESPREL_CHROMIUM ?? '/usr/bin/chromium';
export const screenshotDir =
  process.env.VESPREL_SCREENSHOTS ?? path.join(repoRoot, 'build/e2e-screenshots');

// Quiet, offline, reproducible: no updates, sync, QUIC or background traffic.
const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface RunningProgram {
  /** "http://127.0.0.1:<port>/" */
  baseUrl: string;
  secret: string;
  /** The application-data folder ($XDG_DATA_HOME/com.vesprel.corvane). */
  dataDir: string;
  dbPath: string;
  /** Where the save dialog answers in this mode. */
  saveDir: string;
  /** Sends one command as the page would; rejects with the error text. */
  ipc<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Runs SQL on the program's database with the sqlite3 tool (setting up or breaking data). */
  sql(script: string): string;
  stop(): Promise<void>;
}

export interface ProgramOptions {
  /** Extra environment of the program (e.g. the backup service's address). */
  env?: Record<string, string>;
}

export async function startProgram(options: ProgramOptions = {}): Promise<RunningProgram> {
  const home = mkdtempSync(path.join(tmpdir(), 'vesprel-e2e-'));
  const dataHome = path.join(home, 'data');
  const saveDir = path.join(home, 'saved');
  mkdirSync(dataHome);
  mkdirSync(saveDir);
  const secret = randomBytes(24).toString('hex');
  const child = spawn(programPath, ['--http', '0'], {
    env: {
      ...process.env,
      ...options.env,
      XDG_DATA_HOME: dataHome,
      VESPREL_HTTP_SECRET: secret,
      VESPREL_SAVE_DIR: saveDir,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let baseUrl: string;
  try {
    baseUrl = await listeningAddress(child);
  } catch (error) {
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const dataDir = path.join(dataHome, 'com.vesprel.corvane');
  const dbPath = path.join(dataDir, 'vesprel.db');

  const program: RunningProgram = {
    baseUrl,
    secret,
    dataDir,
    dbPath,
    saveDir,
    async ipc<T>(command: string, args: Record<string, unknown> = {}) {
      const response = await fetch(`${baseUrl}ipc/${encodeURIComponent(command)}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Cookie: `vesprel_secret=${secret}` },
        body: JSON.stringify(args),
      });
      const text = await response.text();
      if (response.ok) return JSON.parse(text) as T;
      throw text.startsWith('"') ? JSON.parse(text) : text;
    },
    sql(script: string) {
      // The database exists once the program has answered one command.
      const run = spawnSync('sqlite3', ['-bail', '-cmd', '.timeout 5000', dbPath], {
        input: script,
        encoding: 'utf8',
      });
      if (run.status !== 0) throw new Error(`sqlite3 failed: ${run.stderr}`);
      return run.stdout;
    },
    async stop() {
      await stopChild(child);
      rmSync(home, { recursive: true, force: true });
    },
  };
  // The setup step runs before the first request is served; wait for it so
  // sql() finds the schema.
  try {
    await program.ipc('list_projects');
  } catch (error) {
    await program.stop();
    throw error;
  }
  return program;
}

function listeningAddress(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let stderr = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the program did not start listening within 20 s:\n${stderr}`));
    }, 20_000);
    child.stderr?.setEncoding('utf8');
    child.stderr?.on('data', (chunk: string) => {
      stderr += chunk;
      const found = /Listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(stderr);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.stdout?.resume();
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(new Error(`cannot start ${programPath}: ${error.message}`));
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the program ended (status ${code}) before listening:\n${stderr}`));
    });
  });
}

async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  child.kill('SIGTERM');
  const killer = setTimeout(() => child.kill('SIGKILL'), 10_000);
  await ended;
  clearTimeout(killer);
}

export function launchBrowser(): Promise<Browser> {
  // Playwright gives every launch a fresh temporary --user-data-dir of its own.
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
}

export interface OpenOptions {
  viewport?: { width: number; height: number };
  /** Show the plan canvas's first-visit tutorial and checklist (kept out of the way otherwise). */
  onboarding?: boolean;
}

// Set only when absent, so a scenario that finishes the tutorial keeps its own value.
const ONBOARDING_DONE = `(() => {
  for (const [key, value] of [
    ['vesprel:canvas-tutorial-complete', '1'],
    ['vesprel:getting-started-dismissed', 'true'],
  ]) {
    try {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
    } catch {}
  }
})();`;

export interface OpenedPage extends Page {
  /** Console lines of the page ("error: Failed to load project: ..."). */
  consoleLines: string[];
}

export interface AppFixture {
  readonly program: RunningProgram;
  readonly browser: Browser;
  /** Opens the page at the route (the part after "#"), in a fresh context. */
  open(route?: string, options?: OpenOptions): Promise<OpenedPage>;
  /** Opens a page without navigating, so a test can set up request routes first. */
  blank(options?: OpenOptions): Promise<OpenedPage>;
  /** The page address of a route. */
  url(route: string): string;
  screenshot(page: Page, name: string): Promise<void>;
}

export interface SetupOptions {
  /** Extra environment of the program, made before it starts (after earlier beforeAll hooks). */
  env?: () => Record<string, string> | Promise<Record<string, string>>;
}

/** Starts the program and the browser for the calling test file. */
export function setupApp(options: SetupOptions = {}): AppFixture {
  let program: RunningProgram | undefined;
  let browser: Browser | undefined;
  let contexts: BrowserContext[] = [];

  beforeAll(async () => {
    // Each is kept as soon as it is up, so afterAll ends it even if the other failed.
    const started = Promise.resolve(options.env?.())
      .then((env) => startProgram({ env }))
      .then((p) => (program = p));
    const launched = launchBrowser().then((b) => (browser = b));
    const results = await Promise.allSettled([started, launched]);
    for (const result of results) if (result.status === 'rejected') throw result.reason;
  });
  afterEach(async () => {
    await Promise.all(contexts.map((c) => c.close()));
    contexts = [];
  });
  afterAll(async () => {
    await browser?.close();
    await program?.stop();
  });

  const fixture: AppFixture = {
    get program() {
      if (!program) throw new Error('the program is not started yet (use it inside a test)');
      return program;
    },
    get browser() {
      if (!browser) throw new Error('the browser is not started yet (use it inside a test)');
      return browser;
    },
    url(route: string) {
      return `${fixture.program.baseUrl}#${route}`;
    },
    async blank(options: OpenOptions = {}) {
      const context = await fixture.browser.newContext({
        viewport: options.viewport ?? { width: 1280, height: 800 },
      });
      contexts.push(context);
      await context.addCookies([
        { name: 'vesprel_secret', value: fixture.program.secret, url: fixture.program.baseUrl },
      ]);
      if (!options.onboarding) await context.addInitScript(ONBOARDING_DONE);
      const page = (await context.newPage()) as OpenedPage;
      page.consoleLines = [];
      page.on('console', (message) =>
        page.consoleLines.push(`${message.type()}: ${message.text()}`),
      );
      page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
      return page;
    },
    async open(route = '/', options: OpenOptions = {}) {
      const page = await fixture.blank(options);
      await page.goto(fixture.url(route));
      return page;
    },
    async screenshot(page: Page, name: string) {
      // Named after the scenario file, so a reviewer finds each view's picture.
      const file = path.basename(expect.getState().testPath ?? 'scenario', '.e2e.ts');
      mkdirSync(screenshotDir, { recursive: true });
      await page.screenshot({ path: path.join(screenshotDir, `${file}-${name}.png`) });
    },
  };
  return fixture;
}

/** The route part (after "#") of the page's current address. */
export function routeOf(page: Page): string {
  const hash = new URL(page.url()).hash;
  return hash.startsWith('#') ? hash.slice(1) : hash;
}

/** `setupApp` with the backup service's stand-in started first and given to the program. */
export function setupAppWithBackupService(): AppFixture & { service: () => BackupStandIn } {
  let service: BackupStandIn | undefined;
  const app = setupApp({
    env: async () => {
      service = await startBackupStandIn();
      return service.env;
    },
  });
  afterAll(() => service?.stop());
  // The fixture's getters are read only inside a test: it gains the service, it is not copied.
  return Object.assign(app, {
    service: () => {
      if (!service) throw new Error('the backup stand-in has not started');
      return service;
    },
  });
}
