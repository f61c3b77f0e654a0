// A person's mouse and keyboard for the window tests: xdotool puts X events on
// the display, so they reach the window through the same queues as an author's
// (WebDriver's own input is injected inside the web view). WebDriver only finds
// elements and says where they are in the view, which fills the window.
import { spawnSync } from 'node:child_process';

/** Runs one xdotool command line and answers what it printed. */
export function xdotool(...args: string[]): string {
  const run = spawnSync('xdotool', args, { encoding: 'utf8', timeout: 20_000 });
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${run.stderr}`);
  return run.stdout.trim();
}

const title = 'Vesprel Corvane';

// Shown windows with the program's title (of one process, when given).
function shownWindows(pid?: number): string[] {
  const of = pid === undefined ? [] : ['--pid', String(pid)];
  const run = spawnSync('xdotool', ['search', '--onlyvisible', ...of, '--name', title], {
    encoding: 'utf8',
    timeout: 20_000,
  });
  return run.stdout.split('\n').filter(Boolean);
}

/** Every shown window on the display with the program's title. */
export const windowsTitled = (): string[] => shownWindows();

export interface XWindow {
  id: string;
  /** Clicks (or double-clicks) at a point of the view, in its own pixels. */
  click(at: { x: number; y: number }, times?: number): void;
  /** Types the text into whatever has the keyboard focus. */
  type(text: string): void;
  /** Presses keys by their X names ("Return", "Escape", "End"). */
  key(...names: string[]): void;
  minimize(): void;
  /** True while the window is shown (not minimized). */
  viewable(): boolean;
}

/** The program's window, brought to the front with the keyboard focus. */
export function xWindow(pid: number): XWindow {
  const [id] = shownWindows(pid);
  if (!id) throw new Error(`no window of process ${pid}`);
  xdotool('windowactivate', '--sync', id);
  return {
    id,
    click(at, times = 1) {
      xdotool('mousemove', '--window', id, String(at.x), String(at.y));
      xdotool('click', '--repeat', String(times), '--delay', '80', '1');
    },
    type(text) {
      xdotool('type', '--delay', '30', text);
    },
    key(...names) {
      xdotool('key', '--delay', '30', ...names);
    },
    minimize() {
      xdotool('windowminimize', '--sync', id);
    },
    viewable: () => shownWindows(pid).includes(id),
  };
}
