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

/** Registers a save; answers the function that removes it. */
export function addWaitingSave(save: WaitingSave): () => void {
  saves.add(save);
  return () => saves.delete(save);
}

export function hasWaitingSaves(): boolean {
  return [...saves].some((save) => save.isWaiting());
}

/** Sends every waiting change; resolves true when all of them are stored. */
export async function saveWaiting(): Promise<boolean> {
  const results = await Promise.all(
    [...saves].map((save) => (save.isWaiting() ? save.save().catch(() => false) : true)),
  );
  return results.every(Boolean);
}
