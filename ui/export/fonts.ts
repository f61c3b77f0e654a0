// The families the layout offers, their CSS stacks, and the font files that ship
// with the page so that the previews and e-books draw them in their real face
// without a network. A family without files falls back to its generic family.
import { BUNDLED_FACES, type BundledFace } from 'virtual:bundled-fonts';

export interface FontEntry {
  family: string;
  fallback: 'serif' | 'sans-serif';
  /** True for a family whose files ship with the page; false for system fonts. */
  webFont: boolean;
}

export interface FontCategory {
  label: string;
  fonts: FontEntry[];
}

function webFont(family: string, fallback: FontEntry['fallback'] = 'serif'): FontEntry {
  return { family, fallback, webFont: true };
}

function systemFont(family: string): FontEntry {
  return { family, fallback: 'serif', webFont: false };
}

export const FONT_CATALOG: readonly FontCategory[] = [
  {
    label: 'Serif — Classic',
    fonts: [
      'Georgia',
      'Garamond',
      'Palatino',
      'Times New Roman',
      'Baskerville',
      'Book Antiqua',
    ].map(systemFont),
  },
  {
    label: 'Serif — Google Fonts',
    fonts: [
      'Alegreya',
      'Bitter',
      'Cormorant Garamond',
      'Crimson Pro',
      'Crimson Text',
      'EB Garamond',
      'Gentium Book Plus',
      'Libre Baskerville',
      'Libre Caslon Text',
      'Lora',
      'Merriweather',
      'Noto Serif',
      'Old Standard TT',
      'PT Serif',
      'Playfair Display',
      'Source Serif 4',
      'Spectral',
      'Vollkorn',
      'IBM Plex Serif',
    ].map((f) => webFont(f)),
  },
  {
    label: 'Sans-Serif',
    fonts: [
      'Cabin',
      'IBM Plex Sans',
      'Josefin Sans',
      'Lato',
      'Montserrat',
      'Nunito',
      'Open Sans',
      'PT Sans',
      'Raleway',
      'Roboto',
      'Source Sans 3',
      'Work Sans',
    ].map((f) => webFont(f, 'sans-serif')),
  },
  {
    label: 'Display & Decorative',
    fonts: [
      'Abril Fatface',
      'Cinzel',
      'Cormorant',
      'Della Respira',
      'Lusitana',
      'Philosopher',
      'Quattrocento',
      'Sorts Mill Goudy',
    ].map((f) => webFont(f, f === 'Philosopher' ? 'sans-serif' : 'serif')),
  },
];

const fontsByFamily = new Map<string, FontEntry>(
  FONT_CATALOG.flatMap((category) => category.fonts.map((f) => [f.family, f] as const)),
);

export function findFont(family: string): FontEntry | undefined {
  return fontsByFamily.get(family);
}

const facesByFamily = new Map<string, BundledFace[]>();
for (const face of BUNDLED_FACES) {
  if (!findFont(face.family)?.webFont) continue;
  const faces = facesByFamily.get(face.family) ?? [];
  faces.push(face);
  facesByFamily.set(face.family, faces);
}

/** The font files of a catalogue family that ship with the page (none for the others). */
export function bundledFaces(family: string): readonly BundledFace[] {
  return facesByFamily.get(family) ?? [];
}

/**
 * A family name as a CSS string in the given quotes. Quotes, backslashes, markup
 * characters and control characters become CSS escapes, so a stored name such as
 * `O'Brien; } body {` stays one name in a style sheet and in a style attribute.
 */
export function cssFontFamilyName(family: string, quote: '"' | "'"): string {
  const escaped = family.replace(
    // eslint-disable-next-line no-control-regex
    /[\\"'<>&\u0000-\u001f\u007f]/g,
    (c) => `\\${c.charCodeAt(0).toString(16)} `,
  );
  return `${quote}${escaped}${quote}`;
}

/** The CSS stack with the family in double quotes, for style objects. */
export function getFontCSS(family: string): string {
  return `${cssFontFamilyName(family, '"')}, ${findFont(family)?.fallback ?? 'serif'}`;
}

/** The CSS stack with the family in single quotes, for generated HTML and style sheets. */
export function getFontCSSForHtml(family: string): string {
  return `${cssFontFamilyName(family, "'")}, ${findFont(family)?.fallback ?? 'serif'}`;
}

/** The @font-face rules of bundled faces, each file named by `urlOf`. */
export function fontFaceCss(
  faces: readonly BundledFace[],
  urlOf: (face: BundledFace) => string = (face) => face.url,
): string {
  return faces
    .map(
      (face) =>
        `@font-face { font-family: ${cssFontFamilyName(face.family, "'")}; font-style: ${face.style}; ` +
        `font-weight: ${face.weight}; font-display: swap; src: url('${urlOf(face)}') format('woff2'); ` +
        `unicode-range: ${face.unicodeRange}; }`,
    )
    .join('\n');
}

/** The address of a style sheet with the family's bundled faces, or null for a family without. */
export function getGoogleFontLinkUrl(family: string): string | null {
  const css = fontFaceCss(bundledFaces(family));
  return css ? `data:text/css;charset=utf-8,${encodeURIComponent(css)}` : null;
}

const loadedFamilies = new Set<string>();
let catalogLoaded = false;

function appendFontFaces(css: string): void {
  // A style element applies as soon as it is in the document, so a later
  // document.fonts.load() already sees its faces.
  const style = document.createElement('style');
  style.dataset.bookFonts = '';
  style.textContent = css;
  document.head.appendChild(style);
}

/** Makes the family's bundled faces known to the page, once per page life. */
export function ensureGoogleFont(family: string): void {
  if (loadedFamilies.has(family) || bundledFaces(family).length === 0) return;
  loadedFamilies.add(family);
  appendFontFaces(fontFaceCss(bundledFaces(family)));
}

/** The faces of every bundled family at once, so a font list draws each in its face. */
export function loadAllCatalogFonts(): void {
  if (catalogLoaded) return;
  catalogLoaded = true;
  const families = [...facesByFamily.keys()].filter((family) => !loadedFamilies.has(family));
  for (const family of families) loadedFamilies.add(family);
  appendFontFaces(fontFaceCss(families.flatMap((family) => bundledFaces(family))));
}

/**
 * Loads the files of the families' faces (after `ensureGoogleFont`), so that text
 * measured afterwards is measured in them. A face that fails to load leaves the
 * fallback face in its place.
 */
export async function loadBookFonts(families: string[]): Promise<void> {
  const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  const loads: Promise<unknown>[] = [];
  for (const family of new Set(families)) {
    for (const face of bundledFaces(family)) {
      // One Latin and one extended letter, so both subsets' files load.
      loads.push(fonts.load(`${face.style} ${face.weight} 16px ${getFontCSS(family)}`, 'A\u0100'));
    }
  }
  await Promise.allSettled(loads);
}
