import { expect, test } from 'vitest';
import {
  FONT_CATALOG,
  bundledFaces,
  ensureGoogleFont,
  getFontCSS,
  getFontCSSForHtml,
  getGoogleFontLinkUrl,
  loadAllCatalogFonts,
} from './fonts';

test('the catalogue holds 45 families in four categories', () => {
  expect(FONT_CATALOG.map((c) => c.label)).toEqual([
    'Serif — Classic',
    'Serif — Google Fonts',
    'Sans-Serif',
    'Display & Decorative',
  ]);
  expect(FONT_CATALOG.flatMap((c) => c.fonts)).toHaveLength(45);
});

test('stacks quote and escape the family name', () => {
  expect(getFontCSS('Lato')).toBe('"Lato", sans-serif');
  expect(getFontCSS('My Own Face')).toBe('"My Own Face", serif');
  expect(getFontCSSForHtml('Lora')).toBe("'Lora', serif");
  expect(getFontCSS('Philosopher')).toBe('"Philosopher", sans-serif');
  // Each name as it stands between the quotes of a CSS string.
  const cases: [string, string][] = [
    ["O'Brien; } body {", 'O\\27 Brien; } body {'],
    ['Say "Hi"', 'Say \\22 Hi\\22 '],
    ['back\\slash', 'back\\5c slash'],
    ['</style><script>', '\\3c /style\\3e \\3c script\\3e '],
    ['two\nlines & tab\t', 'two\\a lines \\26  tab\\9 '],
  ];
  for (const [family, escaped] of cases) {
    expect(getFontCSSForHtml(family)).toBe(`'${escaped}', serif`);
    expect(getFontCSS(family)).toBe(`"${escaped}", serif`);
  }
});

test('every web family of the catalogue ships regular and bold Latin faces', () => {
  for (const font of FONT_CATALOG.flatMap((c) => c.fonts)) {
    const faces = bundledFaces(font.family);
    if (!font.webFont) {
      expect(faces, font.family).toEqual([]);
      continue;
    }
    const latin = faces.filter((f) => f.subset === 'latin' && f.style === 'normal');
    expect(latin.map((f) => f.weight).sort(), font.family).toEqual(
      // These three are cut in one weight only.
      ['Abril Fatface', 'Della Respira', 'Sorts Mill Goudy'].includes(font.family)
        ? [400]
        : [400, 700],
    );
    expect(faces.every((f) => ['latin', 'latin-ext'].includes(f.subset))).toBe(true);
  }
  expect(bundledFaces('Lora').some((f) => f.style === 'italic' && f.weight === 700)).toBe(true);
  expect(bundledFaces('Lora').find((f) => f.subset === 'latin-ext')?.unicodeRange).toContain(
    'U+0100',
  );
  expect(bundledFaces('My Own Face')).toEqual([]);
});

test('the style-sheet address holds the bundled faces; none for a system font', () => {
  const url = getGoogleFontLinkUrl('Abril Fatface')!;
  expect(url.startsWith('data:text/css;charset=utf-8,')).toBe(true);
  const css = decodeURIComponent(url.slice(url.indexOf(',') + 1));
  expect(css).toContain("@font-face { font-family: 'Abril Fatface'; font-style: normal;");
  expect(css).not.toMatch(/https?:/);
  expect(getGoogleFontLinkUrl('Georgia')).toBeNull();
  expect(getGoogleFontLinkUrl('Unknown Face')).toBeNull();
});

test("each family's faces are added once; the whole catalogue once", () => {
  const sheets = () => document.head.querySelectorAll('style[data-book-fonts]');
  ensureGoogleFont('Lora');
  ensureGoogleFont('Lora');
  ensureGoogleFont('Georgia');
  expect(sheets()).toHaveLength(1);
  expect(sheets()[0].textContent).toContain("font-family: 'Lora'");
  loadAllCatalogFonts();
  loadAllCatalogFonts();
  expect(sheets()).toHaveLength(2);
  const all = sheets()[1].textContent!;
  expect(all).toContain("font-family: 'Sorts Mill Goudy'");
  expect(all).not.toContain("font-family: 'Lora'");
  ensureGoogleFont('Lato');
  expect(sheets()).toHaveLength(2);
});
