import { describe, expect, it } from 'vitest';
import { backupDate, backupSize, backupsHeading, failureText, longEnough } from './backupView';

describe('backup page texts', () => {
  it('counts password length in UTF-16 units', () => {
    expect(['', '12345', '123456', '  abc ', '😀😀😀'].map(longEnough)).toEqual([
      false,
      false,
      true,
      true,
      true,
    ]);
  });

  it('shows the failure text, or the fixed one when there is none', () => {
    expect(failureText('Backup service not configured: x', 'Backup failed')).toBe(
      'Backup service not configured: x',
    );
    expect(failureText('', 'Backup failed')).toBe('Backup failed');
    expect(failureText(undefined, 'Restore failed')).toBe('Restore failed');
    expect(failureText(new Error('boom'), 'Restore failed')).toBe('boom');
    expect(failureText({}, 'Restore failed')).toBe('Restore failed');
  });

  it('writes dates, sizes and the heading', () => {
    const local = new Date(2025, 2, 5, 14, 7).toISOString();
    expect(backupDate(local)).toBe('Mar 5, 2025, 02:07 PM');
    expect(backupDate('not a date')).toBe('');
    expect([backupSize({ size_mb: 2.0 }), backupSize({ size_mb: 1.25 })]).toEqual([
      '2 MB',
      '1.25 MB',
    ]);
    expect([backupsHeading(0), backupsHeading(3)]).toEqual([
      'Available Backups',
      'Available Backups (3)',
    ]);
  });
});
