import { describe, expect, it } from 'vitest';
import {
  parseGenres,
  plural,
  progressPercent,
  projectExtras,
  statusLabel,
  statusTone,
  toProjectView,
  withStatus,
} from './projectView';

describe('project view', () => {
  it.each([
    ['["Fantasy","Romance"]', ['Fantasy', 'Romance']],
    ['[]', []],
    ['not json', []],
    ['{"a":1}', []],
    ['', []],
  ])('genres %j parse to %j', (text, genres) => expect(parseGenres(text)).toEqual(genres));

  it('fills missing totals and targets', () => {
    const view = toProjectView({
      id: 'p',
      title: 'T',
      genres: '[]',
      premise: null,
      status: 'active',
      total_words: null,
      created_at: '',
      updated_at: '',
    });
    expect(view.total_words).toBe(0);
    expect(view.target_word_count).toBeNull();
  });

  it.each([
    [45000, 80000, 56],
    [90000, 80000, 100],
    [40000, 80000, 50],
    [1, 200, 1], // 0.5 rounds up
    [100, 0, null],
    [-4000, 80000, 0], // a hand-edited negative count
    [0, 80000, 0],
    [100, null, null],
  ])('%d of %j gives %j', (words, target, expected) =>
    expect(progressPercent(words, target)).toBe(expected),
  );

  it('words and statuses', () => {
    expect(plural(0, 'active project')).toBe('0 active projects');
    expect(plural(1, 'active project')).toBe('1 active project');
    expect(statusLabel('in_progress')).toBe('in progress');
    expect(statusLabel('a_b_c')).toBe('a b_c');
    expect(statusTone('in_progress')).toBe('blue');
    expect(statusTone('completed')).toBe('green');
    expect(statusTone('archived')).toBe('grey');
    expect(statusTone('active')).toBe('cream');
  });

  it('archiving changes only that project and keeps the order', () => {
    const list = [
      { id: 'a', status: 'active' },
      { id: 'b', status: 'active' },
    ];
    expect(withStatus(list, 'a', 'archived')).toEqual([
      { id: 'a', status: 'archived' },
      { id: 'b', status: 'active' },
    ]);
  });

  it.each([
    ['', '', null],
    ['  A tale  ', '', { premise: 'A tale' }],
    ['', '80000', { targetWordCount: 80000 }],
    ['x', '12', { premise: 'x', targetWordCount: 12 }],
    ['', '0', null],
    ['', '1.5', null],
    // A target the program cannot store as a whole number is left out, as a
    // fraction is: sent, its update failed after the project was made, and the
    // dialog reported "Failed to create project" at every try.
    ['', '9007199254740991', { targetWordCount: 9007199254740991 }],
    ['', '10000000000000000000', null],
    ['x', '1e21', { premise: 'x' }],
  ])('extras of logline %j and target %j', (logline, target, extras) =>
    expect(projectExtras(logline, target)).toEqual(extras),
  );
});
