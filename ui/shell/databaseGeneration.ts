// Which database file the page's records were read from. A restore puts another
// file in place while pages may still hold what they read from the old one; the
// native side counts each restore as a new generation, names it on every answer,
// and refuses a command that names an older one. The page takes the generation
// of its first answer (everything it holds was read after that) and sends it with
// each command, so nothing it prepared from the old file is written into the new
// one. Once refused, the page says so and asks to be reloaded.
import { useSyncExternalStore } from 'react';

export const GENERATION_HEADER = 'X-Vesprel-Database';

/** What the native side answers a command of a page that read the replaced file. */
export const STALE_DATABASE =
  'The database was restored from a backup. Reload the page to work on the restored data.';

let generation: string | null = null;
let replaced = false;
const listeners = new Set<() => void>();

/** The header to send with a command: the generation the page's records come from. */
export function generationHeaders(): Record<string, string> {
  return generation === null ? {} : { [GENERATION_HEADER]: generation };
}

/** Takes the generation from the page's first answer. */
export function noteAnswerHeaders(headers: Headers): void {
  if (generation === null) generation = headers.get(GENERATION_HEADER);
}

/** A refusal that says the database was replaced turns the page's notice on. */
export function noteRefusal(text: string): void {
  if (text !== STALE_DATABASE || replaced) return;
  replaced = true;
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** True once a command was refused because the database was replaced under the page. */
export function useDatabaseReplaced(): boolean {
  return useSyncExternalStore(subscribe, () => replaced);
}

/** Forgets what was learnt (page units). */
export function resetGenerationForTests(): void {
  generation = null;
  replaced = false;
}
