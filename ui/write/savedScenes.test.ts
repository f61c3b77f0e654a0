import { describe, expect, it } from 'vitest';
import { addSavedScene, listWithSaved, savedFor, withSaved } from './savedScenes';

describe('scenes as Write stored them', () => {
  const first = { scenes: [] };
  const scenes = [
    // Not the count of the text saved below, which the list must show instead.
    { id: 'a', title: 'Alpha', word_count: 9 },
    { id: 'b', title: 'Beta', word_count: 2 },
  ];

  it('shows the stored title and the words of the stored text, until the records are read again', () => {
    let saved = addSavedScene({ base: first, scenes: new Map() }, first, 'a', {
      title: 'Alpha at dawn',
      content: '<p>One two</p><p>three&nbsp;four <em>five</em>six</p>',
    });
    expect(listWithSaved(scenes, savedFor(saved, first))).toEqual([
      { id: 'a', title: 'Alpha at dawn', word_count: 5 },
      scenes[1],
    ]);
    // A fresh read holds the saves made before it.
    const second = { scenes: [] };
    expect(savedFor(saved, second).size).toBe(0);
    saved = addSavedScene(saved, second, 'b', { title: 'Beta', content: '<p>x</p>' });
    expect([...savedFor(saved, second).keys()]).toEqual(['b']);
  });

  // The program counts the stored text by its own rule; the list shows that count,
  // not the editor's, so it does not change when the records are read again.
  it.each([
    ['<p>one\ufefftwo</p>', 1],
    ['<p>one\u0085two</p>', 2],
    ['<p>one\u200btwo three</p>', 2],
    ['<p>a\u3000b\u00a0c</p>', 3],
    ['<p>a>b</p><p>c <d e</p>', 2],
    ['<p title="x > y">z</p>', 1],
    [
      '<p>one</p><div data-page-break="true" class="page-break-node"><span>Page Break</span></div><p>two</p>',
      2,
    ],
  ])('counts %j as the program stores it: %i', (content, words) => {
    const saved = addSavedScene({ base: first, scenes: new Map() }, first, 'a', {
      title: 'Alpha',
      content,
    });
    expect(savedFor(saved, first).get('a')?.word_count).toBe(words);
  });

  it('keeps the objects when nothing of theirs was saved, and adds no count a record lacks', () => {
    const saved = addSavedScene({ base: first, scenes: new Map() }, first, 'c', {
      title: 'Gamma',
      content: '',
    });
    const map = savedFor(saved, first);
    expect(listWithSaved(scenes, map)).toBe(scenes);
    expect(withSaved(scenes[0], map)).toBe(scenes[0]);
    expect(withSaved({ id: 'c', title: 'Old' }, map)).toEqual({ id: 'c', title: 'Gamma' });
  });
});
