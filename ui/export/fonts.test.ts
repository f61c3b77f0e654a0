import { expect, test } from 'vitest';
import {
  FONT_CATALOG,
  ensureGoogleFont,
  getFontCSS,
  getFontCSSForHtml,
  getGoogleFontLinkUrl,
  loadAllCatalogFonts,
} from './fonts';

const links = () => document.head.querySelectorAll('link[rel="stylesheet"]');

test('the catalogue holds 45 families in four categories', () => {
  expect(FONT_CATALOG.map((c) => c.label)).toEqual([
    'Serif — Classic',
    'Serif — Google Fonts',
    'Sans-Serif',
    'Display & Decorative',
  ]);
  expect(FONT_CATALOG.flatMap((c) => c.fonts)).toHaveLength(45);
});

test('stacks and addresses', () => {
  expect(getFontCSS('Lato')).toBe('"Lato", sans-serif');
  expect(getFontCSS('My Own Face')).toBe('"My Own Face", serif');
  expect(getFontCSSForHtml('Lora')).toBe("'Lora', serif");
  expect(getFontCSS('Philosopher')).toBe('"Philosopher", sans-serif');
  expect(getGoogleFontLinkUrl('Abril Fatface')).toBe(
    'https://fonts.googleapis.com/css2?family=Abril+Fatface&display=swap',
  );
  expect(getGoogleFontLinkUrl('Source Serif 4')).toBe(
    'https://fonts.googleapis.com/css2?family=Source+Serif+4:wght@400;700&display=swap',
  );
  expect(getGoogleFontLinkUrl('Georgia')).toBeNull();
});

test('each web font is linked once; the whole catalogue once', () => {
  ensureGoogleFont('Lora');
  ensureGoogleFont('Lora');
  ensureGoogleFont('Georgia');
  expect(links()).toHaveLength(1);
  loadAllCatalogFonts();
  loadAllCatalogFonts();
  expect(links()).toHaveLength(2);
  const all = links()[1].getAttribute('href')!;
  expect(
    all.startsWith('https://fonts.googleapis.com/css2?family=Alegreya:wght@400;700&family=Bitter'),
  ).toBe(true);
  expect(all.endsWith('&family=Sorts+Mill+Goudy&display=swap')).toBe(true);
  ensureGoogleFont('Lato');
  expect(links()).toHaveLength(2);
});
