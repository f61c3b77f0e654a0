// Saves that wait for a timer while another view may read what they hold: the
// write mode's open scene registers its autosave here, and a mode switch or a
// revision restore sends it first, so the next reader finds the last words typed.

export interface WaitingSave {
  /** True while a change is not known to be stored. */
  isWaiting: () => boolean;
  /** Sends the change at once; resolves true once it is stored. */
  save: () => Promise<boolean>;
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

/** Registers a save; answers the function that removes it. */
export function addWaitingSave(save: WaitingSave): () => void {
  saves.add(save);
  return () => saves.delete(save);
}

export function hasWaitingSaves(): boolean {
  takeTypedText();
  return [...saves].some((save) => save.isWaiting());
}

/** Sends every waiting change; resolves true when all of them are stored. */
export async function saveWaiting(): Promise<boolean> {
  takeTypedText();
  const results = await Promise.all(
    [...saves].map((save) => (save.isWaiting() ? save.save().catch(() => false) : true)),
  );
  return results.every(Boolean);
}
