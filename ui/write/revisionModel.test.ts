import { describe, expect, it } from 'vitest';
import {
  formatRevisionAge,
  formatWordChange,
  revisionColor,
  revisionTitle,
  revisionWordChanges,
} from './revisionModel';

describe('revision titles and colours', () => {
  it.each([
    [{ label: 'Chapter end', revision_type: 'auto' }, 'Chapter end'],
    [{ label: '', revision_type: 'manual' }, 'Snapshot'],
    [{ label: null, revision_type: 'auto' }, 'Auto-save'],
    [{ label: 'Before restore', revision_type: 'restore_point' }, 'Before restore'],
    [{ label: null, revision_type: 'restore_point' }, 'Restore point'],
    [{ label: null, revision_type: 'imported' }, 'imported'],
    [{ label: null, revision_type: 'constructor' }, 'constructor'],
  ])('%o reads %s', (revision, title) => {
    expect(revisionTitle(revision)).toBe(title);
  });

  it('gives each kind its dot and anything else the faint charcoal', () => {
    expect(revisionColor('auto')).toBe('#C17F3E');
    expect(revisionColor('manual')).toBe('#38BDF8');
    expect(revisionColor('restore_point')).toBe('#FB923C');
    expect(revisionColor('toString')).toBe('rgba(45, 42, 38, 0.3)');
  });
});

describe('word changes', () => {
  it('compares each entry with the next older one; the oldest and unchanged show none', () => {
    const list = [
      { word_count: 120 },
      { word_count: 100 },
      { word_count: 100 },
      { word_count: 130 },
    ];
    expect(revisionWordChanges(list)).toEqual([20, null, -30, null]);
    expect(revisionWordChanges([])).toEqual([]);
    expect(formatWordChange(20)).toBe('+20');
    expect(formatWordChange(-30)).toBe('-30');
  });
});

describe('formatRevisionAge', () => {
  const now = Date.parse('2026-12-15T12:00:00Z');
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
  it.each([
    [ago(-5), 'Just now'],
    [ago(0), 'Just now'],
    [ago(0.99), 'Just now'],
    [ago(1), '1m ago'],
    [ago(59), '59m ago'],
    [ago(60), '1h ago'],
    [ago(23 * 60 + 59), '23h ago'],
    [ago(24 * 60), 'Yesterday'],
    [ago(47 * 60), 'Yesterday'],
    [ago(48 * 60), '2d ago'],
    [ago(29 * 24 * 60), '29d ago'],
  ])('%s reads %s', (time, text) => {
    expect(formatRevisionAge(time, now)).toBe(text);
  });

  it('from 30 days on shows the locale date', () => {
    const time = ago(30 * 24 * 60);
    expect(formatRevisionAge(time, now)).toBe(new Date(time).toLocaleDateString());
  });
});
