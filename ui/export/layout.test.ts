import { expect, test } from 'vitest';
import {
  CHAPTER_ORNAMENTS,
  DEFAULT_LAYOUT,
  SECTION_SEPARATORS,
  completeLayout,
  generatedCopyrightText,
  getSceneSeparator,
  isBlankMatterText,
  defaultLayout,
  migrateLayout,
} from './layout';
import { applyCustomTheme, type CustomTheme } from '../finalize/presets';
import { getFontCSS } from './fonts';
import { separatorGraphicHtml } from '../finalize/previewHtml';
import { ebookScreenCss } from '../finalize/ebookScreens';
import { buildEpubCss } from './exportEpub';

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

// Stored values that would end their declaration or load an address if pasted into CSS text.
const HOSTILE = '1; } body { background: url(https://example.invalid/x) } .a {';
const HOSTILE_LAYOUT = {
  fontSize: HOSTILE,
  lineHeight: { value: HOSTILE },
  marginTop: '0.5in; background: url(x)',
  marginInner: '1',
  bindingGutter: '0.25',
  marginOuter: Infinity,
  calloutBorderWidth: HOSTILE,
  calloutBorderRadius: [HOSTILE],
  calloutPadding: null,
  textAlign: 'left; background: url(x)',
  chapterHeaderOrnamentAlign: 'right} .x{background:url(x)',
};

test('stored numbers and alignments reach the styles only as numbers and known values', () => {
  const layout = completeLayout(HOSTILE_LAYOUT);
  expect(layout.fontSize).toBe(DEFAULT_LAYOUT.fontSize);
  expect(layout.lineHeight).toBe(DEFAULT_LAYOUT.lineHeight);
  expect(layout.marginTop).toBe(DEFAULT_LAYOUT.marginTop);
  expect(layout.marginOuter).toBe(DEFAULT_LAYOUT.marginOuter);
  // A number kept as text by an older document is still that number, not text to join.
  expect(layout.marginInner + layout.bindingGutter).toBe(1.25);
  expect(layout.calloutBorderWidth).toBe(DEFAULT_LAYOUT.calloutBorderWidth);
  expect(layout.calloutBorderRadius).toBe(DEFAULT_LAYOUT.calloutBorderRadius);
  expect(layout.calloutPadding).toBe(DEFAULT_LAYOUT.calloutPadding);
  expect(layout.textAlign).toBe('justify');
  expect(layout.chapterHeaderOrnamentAlign).toBe('center');
  expect(completeLayout({ textAlign: 'left', chapterHeaderOrnamentAlign: 'right' })).toMatchObject({
    textAlign: 'left',
    chapterHeaderOrnamentAlign: 'right',
  });

  for (const css of [buildEpubCss(layout), ebookScreenCss(layout)]) {
    expect(css).not.toContain('url(');
    expect(css).not.toContain('NaN');
  }
  expect(buildEpubCss(layout)).toContain('margin: 0.75in 0.625in 0.75in 1.25in;');
  expect(ebookScreenCss(layout)).toContain('border: 1px solid #2D2A26;');
});

// What an older document or a hand edit may hold where the page writes text or a list.
test.each([
  ['fontFamily', 12],
  ['chapterHeaderFontFamily', { name: 'Garamond' }],
  ['pageNumberFontFamily', null],
  ['sectionSeparator', 7],
  ['dedicationText', ['<p>For A.</p>']],
  ['frontMatterOrder', 5],
  ['frontMatterOrder', 'toc'],
  ['backMatterOrder', { afterword: 1 }],
  ['backMatterOrder', null],
  ['sectionSeparatorImageUrl', 5],
  ['chapterHeaderOrnamentImageUrl', { a: 1 }],
])('a stored %s of %j reads as the default', (key, value) => {
  const layout = completeLayout({ [key]: value, fontSize: 12 });
  expect(layout[key]).toEqual(DEFAULT_LAYOUT[key as keyof typeof DEFAULT_LAYOUT]);
  expect(layout.fontSize).toBe(12);
  // The previews name the fonts and walk the orders.
  expect(() => getFontCSS(layout.fontFamily)).not.toThrow();
  expect(() => [...layout.frontMatterOrder, ...layout.backMatterOrder]).not.toThrow();
  expect(() => separatorGraphicHtml({ ...layout, sectionSeparator: 'custom-image' })).not.toThrow();
});

test('stored texts and lists of the right kind are kept as they are', () => {
  const stored = {
    sectionSeparatorImageUrl: '/asset/sep.png',
    fontFamily: 'Lora',
    dedicationText: '',
    frontMatterOrder: [],
    backMatterOrder: ['glossary'],
  };
  expect(completeLayout(stored)).toMatchObject(stored);
});

test('a saved theme or a preset carries no style text into the layout', () => {
  const theme = {
    id: 't',
    name: 'T',
    createdAt: '',
    settings: { ...defaultLayout(), ...HOSTILE_LAYOUT },
  };
  const layout = applyCustomTheme(defaultLayout(), theme as unknown as CustomTheme);
  expect(buildEpubCss(layout)).not.toContain('url(');
  expect(ebookScreenCss(layout)).not.toContain('url(');
  expect(layout.calloutBorderWidth).toBe(1);
});
