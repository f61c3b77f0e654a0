// The desktop window under WebDriver: Debian's WebKitWebDriver starts the real
// program (its window, its stored page) with --automation, and the tests drive
// the window's own view. Needs a display (the test step runs it under Xvfb with
// a window manager, so a close can come as a user's close) and
// build/vesprel-corvane.
//
//   const win = setupWindow();
//   test('...', async () => {
//     const w = await win.open('/projects/<id>?mode=write');
//     ...
//     await w.closeLikeAUser();   // the window's close button, then the program's end
//   });
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll } from 'vitest';
import { deleteSession, executeAsync, navigate, newSession, type Session } from './webdriver';
import { xdotool } from './xInput';

const repoRoot = path.resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const programPath =
  process.env.VESPREL_PROGRAM ?? path.join(repoRoot, 'build/vesprel-corvane');
const driverPath = process.env.VESPREL_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const windowTitle = 'Vesprel Corvane';
const pageAddress = 'vesprel://app/index.html';

export interface OpenWindow {
  session: Session;
  /** The program's process id. */
  pid: number;
  /** Shows the route (the part after "#"). */
  show(route: string): Promise<void>;
  /** Runs an async function body in the page and answers its value. */
  run<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  /** Closes the window as its close button does and waits for the program to end. */
  closeLikeAUser(): Promise<void>;
  /** Sends the program a signal (as a session's end does) and waits for it to end. */
  stopWith(signal: NodeJS.Signals): Promise<void>;
  /** Ends the session (the driver closes the window). */
  quit(): Promise<void>;
  /**
   * Real X input: one xdotool run (commands chain until a `type` or `key`, which
   * takes the rest); "WINDOW" stands for the program's window, so
   * `mousemove --window WINDOW x y` takes viewport pixels.
   */
  xdo(...args: string[]): void;
  /** Puts the program and its web engine on the first CPU only, as on a slow machine. */
  pinToOneCpu(): void;
}

export interface WindowFixture {
  /** XDG_DATA_HOME of the program. */
  readonly dataHome: string;
  readonly dataDir: string;
  readonly dbPath: string;
  /** Where the save dialog answers under automation. */
  readonly saveDir: string;
  sql(script: string): string;
  /** Starts the program in a new session on the same data folder. */
  open(route?: string): Promise<OpenWindow>;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

const alive = (pid: number) => existsSync(`/proc/${pid}`);

// Outside a test (the suite's hooks) expect.poll is not there: the same wait by hand.
async function until(what: string, check: () => Promise<boolean> | boolean, timeoutMs = 20_000) {
  const end = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`gave up waiting: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function childrenOf(parent: number): { pid: number; args: string[] }[] {
  const run = spawnSync('ps', ['-o', 'pid=,args=', '--ppid', String(parent)], { encoding: 'utf8' });
  return run.stdout
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => {
      const [pid, ...args] = line.trim().split(/\s+/);
      return { pid: Number(pid), args };
    });
}

function childOf(parent: number, program: string): number | null {
  return childrenOf(parent).find((child) => child.args[0] === program)?.pid ?? null;
}

export function setupWindow(): WindowFixture {
  const home = mkdtempSync(path.join(tmpdir(), 'vesprel-window-'));
  const dataHome = path.join(home, 'data');
  const saveDir = path.join(home, 'saved');
  mkdirSync(dataHome);
  mkdirSync(saveDir);
  const dataDir = path.join(dataHome, 'com.vesprel.corvane');
  const dbPath = path.join(dataDir, 'vesprel.db');
  let driver: ChildProcess | null = null;
  let driverUrl = '';
  const opened: OpenWindow[] = [];

  beforeAll(async () => {
    const port = await freePort();
    driver = spawn(driverPath, [`--port=${port}`], {
      env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: path.join(home, 'cache') },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    driverUrl = `http://127.0.0.1:${port}`;
    await until('the driver answers', () =>
      fetch(`${driverUrl}/status`)
        .then((r) => r.ok)
        .catch(() => false),
    );
  });

  afterAll(async () => {
    for (const w of opened) await w.quit();
    if (driver && driver.exitCode === null && driver.signalCode === null) {
      const ended = new Promise((resolve) => driver!.once('exit', resolve));
      driver.kill('SIGTERM');
      await ended;
    }
    // The web engine's helper processes outlive the program for a moment and may
    // still write their shader cache here: retry, and never fail the suite on it.
    try {
      rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
    } catch (error) {
      console.warn(`could not remove ${home}: ${(error as Error).message}`);
    }
  });

  const fixture: WindowFixture = {
    dataHome,
    dataDir,
    dbPath,
    saveDir,
    sql(script: string) {
      const run = spawnSync('sqlite3', ['-bail', '-cmd', '.timeout 5000', dbPath], {
        input: script,
        encoding: 'utf8',
      });
      if (run.status !== 0) throw new Error(`sqlite3 failed: ${run.stderr}`);
      return run.stdout;
    },
    async open(route = '/') {
      // One window at a time: one a failed test left open goes first.
      for (const w of opened) await w.quit();
      const session = await newSession(driverUrl, {
        'webkitgtk:browserOptions': {
          binary: programPath,
          args: ['--automation', '--export-dir', saveDir],
        },
      });
      const pid = childOf(driver!.pid!, programPath);
      if (pid === null) throw new Error('the driver started no program');
      let ended = false;
      // The program ends on its own after `how`; the session goes with it.
      const endBy = async (how: () => void) => {
        how();
        await until('the program ends', () => !alive(pid));
        ended = true;
        await deleteSession(session);
      };
      let xwindow: string | null = null;
      const w: OpenWindow = {
        session,
        pid,
        async show(next: string) {
          await navigate(session, `${pageAddress}#${next}`);
        },
        async run<T>(body: string, ...args: unknown[]) {
          const answer = await executeAsync<T | { thrown: string }>(session, body, args);
          if (answer && typeof answer === 'object' && 'thrown' in answer)
            throw new Error(`the page threw: ${(answer as { thrown: string }).thrown}`);
          return answer as T;
        },
        closeLikeAUser: () =>
          endBy(() => {
            const close = spawnSync('wmctrl', ['-c', windowTitle], { encoding: 'utf8' });
            if (close.status !== 0) throw new Error(`wmctrl failed: ${close.stderr}`);
          }),
        stopWith: (signal: NodeJS.Signals) => endBy(() => process.kill(pid, signal)),
        async quit() {
          if (ended) return;
          ended = true;
          await deleteSession(session);
          await until('the program ends', () => !alive(pid));
        },
        xdo(...args: string[]) {
          xwindow ??= xdotool('search', '--onlyvisible', '--name', `^${windowTitle}$`).split(
            '\n',
          )[0];
          xdotool(...args.map((arg) => (arg === 'WINDOW' ? xwindow! : arg)));
        },
        pinToOneCpu() {
          const all = [pid];
          for (let i = 0; i < all.length; i++) all.push(...childrenOf(all[i]).map((c) => c.pid));
          const cpu = firstAllowedCpu();
          for (const each of all) spawnSync('taskset', ['-a', '-c', '-p', cpu, String(each)]);
        },
      };
      opened.push(w);
      // The first-visit tutorial of the canvas stays out of the way.
      await w.run(`localStorage.setItem('vesprel:canvas-tutorial-complete', '1');
        localStorage.setItem('vesprel:getting-started-dismissed', 'true');`);
      if (route !== '/') await w.show(route);
      return w;
    },
  };
  return fixture;
}

/** The first CPU this run may use, so runs kept to other CPUs each slow their own. */
function firstAllowedCpu(): string {
  const status = readFileSync('/proc/self/status', 'utf8');
  return /^Cpus_allowed_list:\s*(\d+)/m.exec(status)?.[1] ?? '0';
}
