import { beforeEach, describe, expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import {
  applyCustomTheme,
  applyPreset,
  CUSTOM_THEMES_KEY,
  LAYOUT_PRESETS,
  matchingPageSize,
  newCustomTheme,
  PAGE_SIZE_CATEGORIES,
  PAGE_SIZES,
  readCustomThemes,
  writeCustomThemes,
} from './presets';

beforeEach(() => localStorage.clear());

const byId = (id: string) => LAYOUT_PRESETS.find((p) => p.id === id)!;

describe('presets', () => {
  test('six presets in order, only the classic one naming the ornament alignment', () => {
    expect(LAYOUT_PRESETS.map((p) => p.label)).toEqual([
      'Classic Novel',
      'Modern Minimalist',
      'Literary Fiction',
      'Thriller / Commercial',
      'Poetry Collection',
      'Large Print',
    ]);
    expect(LAYOUT_PRESETS.filter((p) => 'chapterHeaderOrnamentAlign' in p.settings)).toHaveLength(
      1,
    );
    expect(byId('classic-novel').settings).toMatchObject({
      chapterHeaderOrnament: 'flourish-underline',
      showChapterLabel: true,
      showChapterTitleLine: false,
      paperColor: 'cream',
    });
  });

  test('Large Print: Georgia 14 pt, line height 1.7, three dots, 7 by 10', () => {
    const layout = applyPreset(defaultLayout(), byId('large-print'));
    expect(layout).toMatchObject({
      fontFamily: 'Georgia',
      fontSize: 14,
      lineHeight: 1.7,
      sectionSeparator: 'three-dots',
      pageWidth: 7,
      pageHeight: 10,
      chapterHeaderFontSize: 24,
    });
  });

  test("a preset keeps the book's own content settings", () => {
    const layout = {
      ...defaultLayout(),
      authorName: 'Ada',
      dedicationText: '<p>For you</p>',
      epigraphAttribution: 'Someone',
      coverImageUrl: '/asset/x',
      chapterOverrides: { c1: { hidePageNumbers: true } },
    };
    const applied = applyPreset(layout, byId('poetry-collection'));
    expect(applied).toMatchObject({
      authorName: 'Ada',
      dedicationText: '<p>For you</p>',
      epigraphAttribution: 'Someone',
      coverImageUrl: '/asset/x',
      chapterOverrides: { c1: { hidePageNumbers: true } },
      fontFamily: 'EB Garamond',
    });
  });
});

describe('page sizes', () => {
  test('twenty sizes, each in a known category', () => {
    expect(PAGE_SIZES).toHaveLength(20);
    const keys = PAGE_SIZE_CATEGORIES.map((c) => c.key);
    expect(PAGE_SIZES.every((s) => keys.includes(s.category))).toBe(true);
    expect(PAGE_SIZES[0].label).toBe('6" × 9"');
    expect(PAGE_SIZES[19].label).toBe('A4 (8.27" × 11.69")');
  });

  test('the layout of 6 by 9 matches the first size; 6 by 8 matches none', () => {
    expect(matchingPageSize(defaultLayout())?.label).toBe('6" × 9"');
    expect(matchingPageSize({ ...defaultLayout(), pageHeight: 8 })).toBeUndefined();
  });
});

describe('custom themes', () => {
  test('missing or unparsable lists read as empty', () => {
    expect(readCustomThemes(localStorage)).toEqual([]);
    localStorage.setItem(CUSTOM_THEMES_KEY, 'not json');
    expect(readCustomThemes(localStorage)).toEqual([]);
  });

  test('two themes may share a name and keep their own ids; a theme travels between books', () => {
    const source = { ...defaultLayout(), fontSize: 13, authorName: 'Source author' };
    const a = newCustomTheme('  Mine ', source);
    const b = newCustomTheme('Mine', source);
    expect(a.name).toBe('Mine');
    expect(a.id).not.toBe(b.id);
    writeCustomThemes(localStorage, [a, b]);
    const [read] = readCustomThemes(localStorage);
    const other = { ...defaultLayout(), authorName: 'Other author' };
    const applied = applyCustomTheme(other, read);
    expect(applied.fontSize).toBe(13);
    expect(applied.authorName).toBe('Other author');
  });

  test('the saved settings are a copy, not the live document', () => {
    const layout = defaultLayout();
    const theme = newCustomTheme('x', layout);
    layout.frontMatterOrder.push('extra');
    expect(theme.settings.frontMatterOrder).not.toContain('extra');
  });
});
