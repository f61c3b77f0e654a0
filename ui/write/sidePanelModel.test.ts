import { describe, expect, it } from 'vitest';
import {
  abbreviateWordCount,
  chapterWords,
  completedShare,
  contentDigest,
  countHtmlWords,
  formatEditedAge,
  formatSessionWords,
  goalRingArc,
  sceneCountLabel,
  sceneDropdownGroups,
  sceneStatusColor,
  stripHtmlTags,
} from './sidePanelModel';

const PAGE_BREAK =
  '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';

describe('scene status', () => {
  it('draws final and outline with the draft dot, yet counts final as completed', () => {
    expect(sceneStatusColor('final')).toBe(sceneStatusColor('draft'));
    expect(sceneStatusColor('outline')).toBe(sceneStatusColor('draft'));
    expect(sceneStatusColor('in-progress')).toBe('#C17F3E');
    expect(sceneStatusColor('revision')).toBe('#C084FC');
    expect(sceneStatusColor('complete')).toBe('#22C55E');
    expect(sceneStatusColor('hasOwnProperty')).toBe(sceneStatusColor('draft'));
    const statuses = ['final', 'complete', 'draft', 'outline'].map((status) => ({ status }));
    expect(completedShare(statuses)).toBe(0.5);
    expect(completedShare([])).toBe(0);
  });
});

describe('counts', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0k'],
    [1234, '1.2k'],
    [15_960, '16.0k'],
    // Thousands that round up to 1000.0 are millions.
    [999_949, '999.9k'],
    [999_960, '1.0M'],
    [2_500_000, '2.5M'],
  ])('%d abbreviates to %s', (n, text) => {
    expect(abbreviateWordCount(n)).toBe(text);
  });

  it('labels scene counts and session figures', () => {
    expect(sceneCountLabel(1)).toBe('1 scene');
    expect(sceneCountLabel(3)).toBe('3 scenes');
    expect(formatSessionWords(5)).toBe('+5');
    expect(formatSessionWords(-4)).toBe('-4');
    expect(formatSessionWords(0)).toBe('0');
  });

  it.each([
    ['', 0],
    [null, 0],
    ['<p></p><p> </p>', 0],
    ['<p>One two</p><p>three</p>', 3],
    ['<p>half<strong>bold</strong></p>', 2],
    ['a&nbsp;b', 1],
    [`${PAGE_BREAK}<p></p>`, 0],
    [`<p>one</p>${PAGE_BREAK}<p>two</p>`, 2],
  ])('%j has %d words', (html, words) => {
    expect(countHtmlWords(html)).toBe(words);
  });

  it('strips tags to single spaces', () => {
    expect(stripHtmlTags('<p> a  </p>\n<p>b</p>')).toBe('a b');
  });

  it('caps the goal ring at full', () => {
    expect(goalRingArc(250, 500).progress).toBe(0.5);
    const full = goalRingArc(900, 500);
    expect(full.progress).toBe(1);
    expect(full.length).toBeCloseTo(2 * Math.PI * 11);
  });
});

describe('formatEditedAge', () => {
  const now = Date.parse('2026-12-15T12:00:00Z');
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
  it.each([
    [null, ''],
    ['not a time', ''],
    [ago(-3), 'just now'],
    [ago(0.5), 'just now'],
    [ago(5), '5m ago'],
    [ago(120), '2h ago'],
    [ago(24 * 60), '1d ago'],
    [ago(29 * 24 * 60), '29d ago'],
    ['2026-10-01T12:00:00Z', 'Oct 1, 2026'],
  ])('%s reads %s', (time, text) => {
    expect(formatEditedAge(time, now)).toBe(text);
  });
});

describe('contentDigest', () => {
  it('is equal for equal texts and differs for a changed one', () => {
    expect(contentDigest('<p>Hello</p>')).toBe(contentDigest('<p>Hello</p>'));
    expect(contentDigest('<p>Hello</p>')).not.toBe(contentDigest('<p>Hellp</p>'));
    expect(contentDigest('')).not.toBe(contentDigest(' '));
  });

  // Stored automatic revisions keep the digest of their day: a changed digest
  // function would make every stored one stale, and the next tick store a copy.
  it.each([
    ['', 'fnv1a64:0:cbf29ce484222325'],
    ['<p>Hello</p>', 'fnv1a64:12:34d60b7d015e7b44'],
    ['<p>Café — 🌊</p>', 'fnv1a64:16:660cc185eb791e99'],
  ])('digest of %j is %s', (text, digest) => {
    expect(contentDigest(text)).toBe(digest);
  });
});

describe('sceneDropdownGroups', () => {
  it('keeps book order, sorts chapters and scenes by sequence and drops empty chapters', () => {
    const groups = sceneDropdownGroups({
      books: [
        { id: 'b2', title: 'Second' },
        { id: 'b1', title: 'First' },
      ],
      chapters: [
        { id: 'c2', book_id: 'b1', title: 'Two', sequence: 2 },
        { id: 'c1', book_id: 'b1', title: 'One', sequence: 1 },
        { id: 'c3', book_id: 'b1', title: 'Empty', sequence: 3 },
        { id: 'c4', book_id: 'b2', title: 'Other', sequence: 0 },
      ],
      scenes: [
        { id: 's2', chapter_id: 'c1', title: 'B', status: 'final', word_count: 600, sequence: 1 },
        { id: 's1', chapter_id: 'c1', title: 'A', status: 'draft', word_count: 400, sequence: 0 },
        { id: 's3', chapter_id: 'c2', title: 'C', status: 'draft', word_count: 0, sequence: 0 },
        { id: 's4', chapter_id: 'c4', title: 'D', status: 'draft', word_count: 9, sequence: 0 },
      ],
    });
    expect(groups.map((g) => g.book.id)).toEqual(['b2', 'b1']);
    const first = groups[1];
    expect(first.chapters.map((c) => c.chapter.id)).toEqual(['c1', 'c2']);
    expect(first.chapters[0].scenes.map((s) => s.id)).toEqual(['s1', 's2']);
    expect(first.chapters[0]).toMatchObject({ totalWords: 1000, completed: 1 });
  });

  it('counts a stored negative or missing word count as none in the chapter total', () => {
    const groups = sceneDropdownGroups({
      books: [{ id: 'b1', title: 'First' }],
      chapters: [{ id: 'c1', book_id: 'b1', title: 'One', sequence: 0 }],
      scenes: [
        { id: 's1', chapter_id: 'c1', title: 'A', status: 'draft', word_count: -40, sequence: 0 },
        { id: 's2', chapter_id: 'c1', title: 'B', status: 'draft', word_count: 25, sequence: 1 },
        { id: 's3', chapter_id: 'c1', title: 'C', status: 'draft', word_count: null!, sequence: 2 },
      ],
    });
    expect(groups[0].chapters[0].totalWords).toBe(25);
    expect(chapterWords([{ word_count: -40 }, { word_count: 0 }])).toBe(0);
  });
});
