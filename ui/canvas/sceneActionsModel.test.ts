import { describe, expect, it } from 'vitest';
import type { ScenePerspective } from '../shell/records';
import { book, chapter, emptyData, scene } from './testData';
import { perspectiveSuggestion, piecePreview } from './sceneActionsModel';

describe('piecePreview', () => {
  it('shows the words of a piece without its markup, cut at 150 characters', () => {
    expect(piecePreview('<p class="x">Tom &amp; <em>Jo</em>\n said</p>')).toBe('Tom & Jo said');
    expect(piecePreview(`<p>${'x'.repeat(151)}</p>`)).toBe(`${'x'.repeat(150)}...`);
    expect(piecePreview('x'.repeat(150))).toBe('x'.repeat(150));
    // An emoji across the cut is left out whole, not halved.
    expect(piecePreview(`${'x'.repeat(149)}😀 more`)).toBe(`${'x'.repeat(149)}...`);
    expect(piecePreview(`${'x'.repeat(148)}😀 more`)).toBe(`${'x'.repeat(148)}😀...`);
  });

  // Inline tags join the text on either side; blocks and line breaks keep words apart.
  it.each([
    ['<p>Nobody <em>waved</em>.</p>', 'Nobody waved.'],
    [
      '<p><strong>Un</strong><EM>broken</EM>, <a href="#x">said</a> <span>she</span>!</p>',
      'Unbroken, said she!',
    ],
    ['<p>H<sub>2</sub>O and E=mc<sup>2</sup></p>', 'H2O and E=mc2'],
    ['<blockquote><p>one</p><p>two</p></blockquote>', 'one two'],
    ['<ul><li>one</li><li>two</li></ul>', 'one two'],
    ['<p>line<br>break<br/>again</p>', 'line break again'],
    ['<table><tr><td>a</td><td>b</td></tr></table>', 'a b'],
    ['<h2>Title</h2>text<!-- note -->after', 'Title textafter'],
  ])('%j shows %j', (piece, shown) => {
    expect(piecePreview(piece)).toBe(shown);
  });
});

describe('perspectiveSuggestion', () => {
  function data() {
    const d = emptyData();
    d.books = [book('b1', 0, 'First'), book('b2', 1, 'Second')];
    d.chapters = [chapter('c1', 'b1', 0), chapter('c2', 'b2', 0)];
    d.scenes = [scene('s1', 'c1', 'b1', 0), scene('s2', 'c2', 'b2', 0), scene('s3', 'c1', 'b1', 1)];
    return d;
  }

  it('offers a perspective in the source book for a target in another book', () => {
    expect(perspectiveSuggestion(data(), 's1', 's2')).toEqual({
      sceneId: 's2',
      sceneTitle: 'Scene s2',
      bookId: 'b1',
      bookTitle: 'First',
      chapterId: 'c1',
    });
  });

  it('stays quiet within one book or when the target already has that perspective', () => {
    const d = data();
    expect(perspectiveSuggestion(d, 's1', 's3')).toBeNull();
    d.perspectives = [{ id: 'p', scene_id: 's2', book_id: 'b1' } as ScenePerspective];
    expect(perspectiveSuggestion(d, 's1', 's2')).toBeNull();
    expect(perspectiveSuggestion(d, 's1', 'missing')).toBeNull();
  });

  it('still offers one when the target has perspectives only in other books', () => {
    const d = data();
    d.books.push(book('b3', 2, 'Third'));
    d.perspectives = [
      { id: 'p', scene_id: 's2', book_id: 'b3' } as ScenePerspective,
      { id: 'q', scene_id: 's3', book_id: 'b1' } as ScenePerspective,
    ];
    expect(perspectiveSuggestion(d, 's1', 's2')).toMatchObject({ sceneId: 's2', bookId: 'b1' });
  });
});
