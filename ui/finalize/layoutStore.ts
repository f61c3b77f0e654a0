// Where the Finalize workspace keeps a book's layout document besides the
// database: the local mirror, which the Export Book dialog's "finalized" style
// reads, and the completion of whatever a store handed back.
import { completeLayout, migrateLayout, type LayoutSettings } from '../export/layout';
import { layoutMirrorKeys } from '../export/exportStyles';

/** A stored document completed over the defaults, with the old separator ids renamed. */
export function completeStoredLayout(stored: unknown): LayoutSettings {
  return migrateLayout(completeLayout(stored));
}

/** The stored document with the cover column's address laid over it when that is set. */
export function layoutFromAnswer(stored: unknown, coverImageUrl: string | null): LayoutSettings {
  const layout = completeStoredLayout(stored);
  if (typeof coverImageUrl === 'string' && coverImageUrl !== '') {
    return { ...layout, coverImageUrl };
  }
  return layout;
}

/**
 * The mirrored text of a book (the per-book key, else the project's older key),
 * or null when there is none or storage cannot be read.
 */
export function readMirrorText(storage: Storage, projectId: string, bookId: string): string | null {
  const [bookKey, projectKey] = layoutMirrorKeys(projectId, bookId);
  try {
    return storage.getItem(bookKey) ?? storage.getItem(projectKey);
  } catch {
    return null;
  }
}

export type MirrorRead =
  { kind: 'none' } | { kind: 'unreadable' } | { kind: 'found'; layout: LayoutSettings };

export function readMirror(storage: Storage, projectId: string, bookId: string): MirrorRead {
  const text = readMirrorText(storage, projectId, bookId);
  if (text === null) return { kind: 'none' };
  try {
    const parsed: unknown = JSON.parse(text);
    return { kind: 'found', layout: completeStoredLayout(parsed) };
  } catch {
    return { kind: 'unreadable' };
  }
}

/** Writes the per-book mirror; a full or refused storage is ignored. */
export function writeMirror(
  storage: Storage,
  projectId: string,
  bookId: string,
  layout: LayoutSettings,
): void {
  try {
    storage.setItem(layoutMirrorKeys(projectId, bookId)[0], JSON.stringify(layout));
  } catch {
    // The database holds the document; the mirror only serves the export dialog.
  }
}

// Hosted blob storage hands out addresses whose query is a short-lived access
// signature: the cover column keeps the address without it.
const SIGNED_HOSTS = [/^https?:\/\/[^/?#]+\.blob\.core\.windows\.net(?:[/?#]|$)/i];
const SIGNED_EMULATOR = /^https?:\/\/(?:127\.0\.0\.1|localhost):10000(?:[/?#]|$)/i;

export function cleanCoverUrl(address: string | null | undefined): string {
  if (!address) return '';
  if (SIGNED_HOSTS.some((host) => host.test(address)) || SIGNED_EMULATOR.test(address)) {
    const query = address.indexOf('?');
    return query === -1 ? address : address.slice(0, query);
  }
  return address;
}
