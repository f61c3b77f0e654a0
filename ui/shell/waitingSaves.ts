// Saves that wait for a timer while another view may read what they hold: the
// write mode's open scene registers its autosave here (and a scene left with a
// failed save keeps its own until it is stored), and a mode switch, a revision
// restore or snapshot (the author's or the automatic one), an export or leaving
// the project page sends them first, so the next reader finds the last words
// typed. While they cannot be stored the author stays where the words are shown
// (the save badge says why); once the page has gone, nothing of it is sent any
// more.

export interface WaitingSave {
  /** True while a change is not known to be stored. */
  isWaiting: () => boolean;
  /** Sends the change at once; resolves true once it is stored. */
  save: () => Promise<boolean>;
  /** Stops every later send; given by saves that outlive their screen (a left scene's). */
  abandon?: () => void;
}

const saves = new Set<WaitingSave>();

// Typing an editor has not yet handed to its save: a long text is read out of the
// editor when typing pauses, not on every key. Every flush (a mode switch, a
// restore, the window's close) takes it first, so none misses the last keys.
const typedText = new Set<() => void>();

/** Registers what hands an editor's newest text to its save; answers the function that removes it. */
export function addTypedText(take: () => void): () => void {
  typedText.add(take);
  return () => typedText.delete(take);
}

/** Hands every editor's newest text to its save, at once. */
export function takeTypedText(): void {
  for (const take of typedText) take();
}

// Sends already made by views that keep no save of their own (a board card's
// summary, title or mood): the next reader waits for their answers too, or it
// reads the record as it was before them. How each one ended is its view's
// business (the board reloads after a failure), so none holds a reader back.
const onTheirWay = new Set<Promise<void>>();

/** Counts a send already made among the waiting changes until it has answered; answers it. */
export function awaitSend<T>(sent: Promise<T>): Promise<T> {
  const answered = sent.then(
    () => {},
    () => {},
  );
  onTheirWay.add(answered);
  void answered.then(() => onTheirWay.delete(answered));
  return sent;
}

/** Registers a save; answers the function that removes it. */
export function addWaitingSave(save: WaitingSave): () => void {
  saves.add(save);
  return () => saves.delete(save);
}

export function hasWaitingSaves(): boolean {
  takeTypedText();
  return onTheirWay.size > 0 || [...saves].some((save) => save.isWaiting());
}

/** Sends every waiting change; resolves true when all of them are stored. */
export async function saveWaiting(): Promise<boolean> {
  takeTypedText();
  const [results] = await Promise.all([
    Promise.all(
      [...saves].map((save) => (save.isWaiting() ? save.save().catch(() => false) : true)),
    ),
    Promise.all([...onTheirWay]),
  ]);
  return results.every(Boolean);
}

/** Runs `go` once every waiting change is stored; runs `stay` instead when one cannot be. */
export function leaveWhenSaved(go: () => void, stay: () => void = () => {}): void {
  if (hasWaitingSaves()) void saveWaiting().then((stored) => (stored ? go() : stay()));
  else go();
}

/**
 * The screens that registered these saves have all gone (the project page
 * closed): no retry of theirs is sent later. Left to the end of the current
 * task, so the screens' own last sends on going away are made first.
 */
export function abandonWaitingSaves(): void {
  queueMicrotask(() => {
    for (const save of [...saves]) save.abandon?.();
  });
}

/**
 * The browser's back and forward buttons leave a page like any link: while a
 * change waits, the move is held until it is stored, and undone (the author
 * stays) when it cannot be. Installed before the router, whose own listener then
 * hears only the moves let through.
 */
export function installLeaveGuard(target: Window): void {
  let returning = false;
  let passing = false;
  target.addEventListener('popstate', (event) => {
    if (passing) return;
    if (returning) {
      returning = false;
      event.stopImmediatePropagation();
      return;
    }
    if (!hasWaitingSaves()) return;
    event.stopImmediatePropagation();
    void saveWaiting().then((stored) => {
      if (stored) {
        passing = true;
        target.dispatchEvent(new PopStateEvent('popstate', { state: target.history.state }));
        passing = false;
      } else {
        // Back to the address of what is shown (the back button is the usual way out).
        returning = true;
        target.history.go(1);
      }
    });
  });
}
