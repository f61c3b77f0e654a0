// Texts and rules of the settings page's backup cards.
import type { BackupEntry } from '../shell/records';
import { readStoredDate } from '../shell/storedDate';

export const MIN_PASSWORD = 6;

/** Length as the page counts it: UTF-16 code units. */
export function longEnough(password: string): boolean {
  return password.length >= MIN_PASSWORD;
}

/** A failure's own text, or the page's fixed one when it carries none. */
export function failureText(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return fallback;
}

/** "Mar 5, 2025, 02:07 PM" in the local zone; nothing for an unreadable date. */
export function backupDate(createdAt: string): string {
  const at = readStoredDate(createdAt);
  if (!at) return '';
  return at.toLocaleString('en-US', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
}

export function backupSize(entry: Pick<BackupEntry, 'size_mb'>): string {
  return `${String(entry.size_mb)} MB`;
}

export function backupsHeading(count: number): string {
  return count > 0 ? `Available Backups (${count})` : 'Available Backups';
}
