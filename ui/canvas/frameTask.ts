// Work that keys ask for, done once a frame instead of once a key. The desktop
// window's web engine at times runs frame callbacks about once a second, even
// while it paints the keys (seen on a board showing no change), so a timer does
// the work when the frame is that late.
const LATEST_MS = 100;

export interface FrameTask {
  /** Asks for the work: it runs once, however often it was asked before. */
  request(): void;
  /** Drops work asked for and not done yet. */
  cancel(): void;
}

export function frameTask(work: () => void): FrameTask {
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (timer === null) return;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    timer = null;
  };
  const run = () => {
    cancel();
    work();
  };
  return {
    request() {
      if (timer !== null) return;
      timer = setTimeout(run, LATEST_MS);
      frame = requestAnimationFrame(run);
    },
    cancel,
  };
}
