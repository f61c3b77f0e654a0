// What the revision timeline shows for each stored revision: its name or kind,
// its dot colour, the words gained or lost against the next older entry, and
// its age.
import type { SceneRevisionSummary } from '../shell/records';
import { readStoredDate } from '../shell/storedDate';

export const REVISION_TYPE_LABELS: Record<string, string> = {
  auto: 'Auto-save',
  manual: 'Snapshot',
  restore_point: 'Restore point',
};

export const REVISION_TYPE_COLORS: Record<string, string> = {
  auto: '#C17F3E',
  manual: '#38BDF8',
  restore_point: '#FB923C',
};

/** Charcoal at 30 % opacity, for kinds the page does not know. */
export const UNKNOWN_REVISION_COLOR = 'rgba(45, 42, 38, 0.3)';

function ownKey<T>(table: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

export function revisionColor(type: string): string {
  return ownKey(REVISION_TYPE_COLORS, type) ?? UNKNOWN_REVISION_COLOR;
}

/** The author's name for it when there is one, else the kind's name, else the raw kind. */
export function revisionTitle(revision: Pick<SceneRevisionSummary, 'label' | 'revision_type'>) {
  if (revision.label) return revision.label;
  return ownKey(REVISION_TYPE_LABELS, revision.revision_type) || revision.revision_type;
}

/**
 * A revision's words as shown: a count below 0 (an older file, a hand edit) is
 * none, and never reads as "-3 words".
 */
export function revisionWords(revision: Pick<SceneRevisionSummary, 'word_count'>): number {
  return Math.max(0, revision.word_count);
}

/**
 * The word change of each entry of a newest-first list against the entry
 * below it, between the counts shown; null for the oldest entry and where
 * nothing changed.
 */
export function revisionWordChanges(list: Pick<SceneRevisionSummary, 'word_count'>[]) {
  return list.map((entry, i) => {
    if (i + 1 >= list.length) return null;
    const change = revisionWords(entry) - revisionWords(list[i + 1]);
    return change === 0 ? null : change;
  });
}

/** "+12" for a gain, "-3" for a loss. */
export function formatWordChange(change: number): string {
  return change > 0 ? `+${change}` : String(change);
}

const MINUTE = 60_000;

/** "5m ago" down to a date; nothing for an unreadable stamp. */
export function formatRevisionAge(time: string, now: number = Date.now()): string {
  const at = readStoredDate(time);
  if (!at) return '';
  const m = Math.floor((now - at.getTime()) / MINUTE);
  if (!(m >= 1)) return 'Just now';
  if (m < 60) return `${m}m ago`;
  const h = Math.floor(m / 60);
  if (h < 24) return `${h}h ago`;
  const d = Math.floor(h / 24);
  if (d === 1) return 'Yesterday';
  if (d < 30) return `${d}d ago`;
  return at.toLocaleDateString();
}
