// The families the layout offers, their CSS stacks, and the web-font style sheets
// that make the previews and e-books draw them in their real face. Without a
// network the style sheets load nothing and every stack falls back to its
// generic family; nothing is reported and nothing retries.

export interface FontEntry {
  family: string;
  fallback: 'serif' | 'sans-serif';
  /** The style-sheet service's family specification; none for system fonts. */
  googleSpec: string | null;
}

export interface FontCategory {
  label: string;
  fonts: FontEntry[];
}

/** Base address of the web-font style-sheet service. */
export const GOOGLE_FONTS_CSS_URL = 'https://fonts.googleapis.com/css2';

const noWeight = new Set(['Abril Fatface', 'Della Respira', 'Sorts Mill Goudy']);

function webFont(family: string, fallback: FontEntry['fallback'] = 'serif'): FontEntry {
  const name = family.replaceAll(' ', '+');
  return { family, fallback, googleSpec: noWeight.has(family) ? name : `${name}:wght@400;700` };
}

function systemFont(family: string): FontEntry {
  return { family, fallback: 'serif', googleSpec: null };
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

/** The CSS stack with the family in double quotes, for style objects. */
export function getFontCSS(family: string): string {
  return `"${family}", ${findFont(family)?.fallback ?? 'serif'}`;
}

/** The CSS stack with the family in single quotes, for generated HTML and style sheets. */
export function getFontCSSForHtml(family: string): string {
  return `'${family}', ${findFont(family)?.fallback ?? 'serif'}`;
}

/** The style-sheet address of a web font, or null for a family without one. */
export function getGoogleFontLinkUrl(family: string): string | null {
  const spec = findFont(family)?.googleSpec;
  return spec ? `${GOOGLE_FONTS_CSS_URL}?family=${spec}&display=swap` : null;
}

const loadedSpecs = new Set<string>();
let catalogLoaded = false;

function appendStyleSheetLink(href: string): void {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = href;
  document.head.appendChild(link);
}

/** Adds the web font's style sheet to the page once per page life. */
export function ensureGoogleFont(family: string): void {
  const spec = findFont(family)?.googleSpec;
  if (!spec || loadedSpecs.has(spec)) return;
  loadedSpecs.add(spec);
  appendStyleSheetLink(`${GOOGLE_FONTS_CSS_URL}?family=${spec}&display=swap`);
}

/** One style sheet for every web font of the catalogue, so a font list draws each in its face. */
export function loadAllCatalogFonts(): void {
  if (catalogLoaded) return;
  catalogLoaded = true;
  const specs = FONT_CATALOG.flatMap((c) => c.fonts)
    .map((f) => f.googleSpec)
    .filter((s): s is string => s !== null);
  for (const spec of specs) loadedSpecs.add(spec);
  appendStyleSheetLink(
    `${GOOGLE_FONTS_CSS_URL}?${specs.map((s) => `family=${s}`).join('&')}&display=swap`,
  );
}
