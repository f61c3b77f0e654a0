import { describe, expect, it } from 'vitest';
import { revisionTime } from '../finalize/BookRevisionsMenu';
import { backupDate } from '../settings/backupView';
import { monthName } from '../stats/activity';
import { formatRevisionAge } from '../write/revisionModel';
import { formatEditedAge, formatShortDate } from '../write/sidePanelModel';
import { readStoredDate } from './storedDate';

const UTC_NOON = Date.UTC(2026, 2, 5, 12, 0, 0);

describe('readStoredDate', () => {
  it.each([
    ['2026-03-05 12:00:00', UTC_NOON], // SQLite's datetime('now'): UTC without a zone
    ['2026-03-05T12:00:00Z', UTC_NOON],
    ['2026-03-05T12:00:00.250Z', UTC_NOON + 250],
    ['2026-03-05T12:00:00+00:00', UTC_NOON],
    ['2026-03-05T14:30:00.000000001+02:30', UTC_NOON],
    ['2026-03-05T07:00:00-0500', UTC_NOON],
    ['2026-03-05', Date.UTC(2026, 2, 5)],
    ['2024-02-29 00:00:00', Date.UTC(2024, 1, 29)],
  ])('%j names a moment', (stored, time) => {
    expect(readStoredDate(stored)?.getTime()).toBe(time);
  });

  it('keeps a year below 100 as written', () => {
    expect(readStoredDate('0099-01-01T00:00:00Z')?.getUTCFullYear()).toBe(99);
  });

  it.each([
    '',
    '   ',
    'garbage',
    '2026-13-45',
    '2026-02-30',
    '2025-02-29 10:00:00',
    '2026-03-05 24:00:00',
    '2026-03-05T12:60:00Z',
    '2026-03-05T12:00:61Z',
    '2026-03-05T12:00:00+25:00',
    '2026-03-05T12:00:00 garbage',
    '1741176000',
    null,
    undefined,
    12,
  ])('%j names none', (stored) => {
    expect(readStoredDate(stored)).toBeNull();
  });
});

// Every view that writes a stored date, fed the stamps a database can hold: an
// unreadable one shows nothing, a readable one shows its date.
describe('stored dates as the views write them', () => {
  const now = Date.UTC(2026, 11, 15, 12);
  const views: [string, (stored: string) => string][] = [
    ["a scene's created date", (s) => formatShortDate(s)],
    ["a scene's edited age", (s) => formatEditedAge(s, now)],
    ["a scene revision's age", (s) => formatRevisionAge(s, now)],
    ['a backup', (s) => backupDate(s)],
    ['a book revision', (s) => revisionTime({ id: 'r', name: 'R', notes: null, created_at: s })],
  ];
  const unreadable = ['', 'garbage', '2026-13-45', '2026-02-30 10:00:00'];
  const readable = ['2026-03-05 12:00:00', '2026-03-05T12:00:00Z', '2026-03-05T12:00:00+00:00'];

  describe.each(views)('%s', (_, write) => {
    it.each(unreadable)('%j shows no date', (stored) => {
      expect(write(stored)).toBe('');
    });
    it.each(readable)('%j shows its date', (stored) => {
      expect(write(stored)).toMatch(/2026|\//);
      expect(write(stored)).not.toMatch(/Invalid|NaN/);
    });
  });

  it('the three forms of one moment read alike', () => {
    for (const [, write] of views) expect(new Set(readable.map(write)).size).toBe(1);
  });

  it.each(['', 'garbage', '2026-13', '2026-00'])('goal month %j has no name', (month) => {
    expect(monthName(month)).toBe('');
  });
});
