import { expect, test } from 'vitest';
import {
  CHAPTER_ORNAMENTS,
  DEFAULT_LAYOUT,
  SECTION_SEPARATORS,
  completeLayout,
  generatedCopyrightText,
  getSceneSeparator,
  isBlankMatterText,
  migrateLayout,
} from './layout';

test('the defaults hold 84 keys', () => {
  expect(Object.keys(DEFAULT_LAYOUT)).toHaveLength(84);
});

test('completing a stored document: shallow merge over a fresh copy of the defaults', () => {
  const layout = completeLayout({ fontSize: 12, frontMatterOrder: ['toc'], extra: 1 });
  expect(layout.fontSize).toBe(12);
  expect(layout.fontFamily).toBe('Georgia');
  expect(layout.frontMatterOrder).toEqual(['toc']);
  expect(layout.extra).toBe(1);
  const a = completeLayout(null);
  a.matterOutputFlags.toc = 'print-only';
  a.backMatterOrder.push('x');
  expect(completeLayout(null).matterOutputFlags).toEqual({});
  expect(completeLayout(null).backMatterOrder).toHaveLength(5);
  expect(completeLayout('not an object').pageWidth).toBe(6);
  expect(completeLayout([1, 2]).pageWidth).toBe(6);
});

test('older separator ids are renamed', () => {
  expect(migrateLayout(completeLayout({ sectionSeparator: 'asterisks' })).sectionSeparator).toBe(
    'asterism',
  );
  expect(migrateLayout(completeLayout({ sectionSeparator: 'line' })).sectionSeparator).toBe(
    'simple-line',
  );
  expect(migrateLayout(completeLayout({ sectionSeparator: 'wave' })).sectionSeparator).toBe('wave');
});

test.each([
  ['', true],
  ['<p></p>', true],
  ['<p>&nbsp;</p>', true],
  ['  <p> </p> ', true],
  [null, true],
  ['<p>x</p>', false],
  ['plain', false],
])('blank matter text %j', (text, blank) => expect(isBlankMatterText(text)).toBe(blank));

test('generated copyright', () => {
  expect(generatedCopyrightText('  Ada ', 'All rights reserved.', 2026)).toBe(
    'Copyright © 2026 Ada\nAll rights reserved.',
  );
  expect(generatedCopyrightText('', 'x', 2026)).toBe('Copyright © 2026 the author\nx');
});

test('artwork tables: ids in order, drawn in currentColor, well-formed SVG', () => {
  expect(SECTION_SEPARATORS.map((s) => s.id)).toEqual([
    'asterism',
    'simple-line',
    'double-line',
    'three-dots',
    'diamond',
    'flourish',
    'floral',
    'wave',
    'chevron',
    'star',
  ]);
  expect(CHAPTER_ORNAMENTS).toHaveLength(8);
  for (const art of [...SECTION_SEPARATORS, ...CHAPTER_ORNAMENTS]) {
    expect(art.svg).toContain('currentColor');
    const doc = new DOMParser().parseFromString(art.svg, 'image/svg+xml');
    expect(doc.getElementsByTagName('parsererror'), art.id).toHaveLength(0);
  }
  expect(getSceneSeparator('nope')).toBeUndefined();
});
