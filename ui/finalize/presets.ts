// The catalogues that change many layout keys at once: built-in presets, trim
// sizes of the print-on-demand services and the author's saved themes.
import { readStyleValues, type LayoutSettings } from '../export/layout';
import { generateUuid } from '../shell/generateUuid';

export interface LayoutPreset {
  id: string;
  label: string;
  description: string;
  settings: Partial<LayoutSettings>;
}

/** Page: width, height, margins top, bottom, inner, outer, body family, size, leading,
 * alignment, chapter start. Heading: own page, family, size, bold, ornament, label, title
 * line, separator, scene on new page, paper. */
function preset(
  id: string,
  label: string,
  description: string,
  s: [number, number, number, number, number, number, string, number, number, string, string],
  heading: [boolean, string, number, boolean, string, boolean, boolean, string, boolean, string],
): LayoutPreset {
  const [pageWidth, pageHeight, marginTop, marginBottom, marginInner, marginOuter] = s;
  const [, , , , , , fontFamily, fontSize, lineHeight, textAlign, chapterStart] = s;
  const [chapterHeaderOwnPage, chapterHeaderFontFamily, chapterHeaderFontSize] = heading;
  const [, , , chapterHeaderBold, chapterHeaderOrnament, showChapterLabel] = heading;
  const [, , , , , , showChapterTitleLine, sectionSeparator, sceneStartsNewPage, paperColor] =
    heading;
  return {
    id,
    label,
    description,
    settings: {
      pageWidth,
      pageHeight,
      marginTop,
      marginBottom,
      marginInner,
      marginOuter,
      bindingGutter: 0.125,
      fontFamily,
      fontSize,
      lineHeight,
      textAlign,
      chapterStart,
      chapterHeaderOwnPage,
      chapterHeaderFontFamily,
      chapterHeaderFontSize,
      chapterHeaderBold,
      chapterHeaderOrnament,
      showChapterLabel,
      showChapterTitleLine,
      sectionSeparator,
      sceneStartsNewPage,
      paperColor,
    },
  };
}

export const LAYOUT_PRESETS: readonly LayoutPreset[] = [
  preset(
    'classic-novel',
    'Classic Novel',
    'Garamond, 6×9, flourish ornaments',
    [6, 9, 0.875, 0.875, 0.875, 0.75, 'Garamond', 11, 1.5, 'justify', 'right'],
    [true, 'Garamond', 20, true, 'flourish-underline', true, false, 'asterism', false, 'cream'],
  ),
  preset(
    'modern-minimalist',
    'Modern Minimalist',
    'IBM Plex Serif, 5.5×8.5, clean lines',
    [5.5, 8.5, 0.625, 0.625, 0.75, 0.5, 'IBM Plex Serif', 10, 1.45, 'justify', 'any'],
    [false, 'IBM Plex Serif', 16, false, 'none', false, true, 'simple-line', false, 'white'],
  ),
  preset(
    'literary-fiction',
    'Literary Fiction',
    'Cormorant Garamond, wide margins',
    [6, 9, 1, 0.875, 1, 0.75, 'Cormorant Garamond', 11.5, 1.55, 'left', 'right'],
    [true, 'Cormorant Garamond', 22, false, 'none', false, true, 'none', false, 'cream'],
  ),
  preset(
    'thriller-commercial',
    'Thriller / Commercial',
    'Georgia, 5.25×8, tight leading',
    [5.25, 8, 0.625, 0.625, 0.75, 0.5, 'Georgia', 11, 1.35, 'justify', 'any'],
    [false, 'Georgia', 18, true, 'none', true, false, 'asterism', false, 'white'],
  ),
  preset(
    'poetry-collection',
    'Poetry Collection',
    'EB Garamond, generous white space',
    [5.5, 8.5, 1.25, 1, 1, 0.875, 'EB Garamond', 11, 1.6, 'left', 'right'],
    [true, 'EB Garamond', 20, false, 'none', false, false, 'none', true, 'cream'],
  ),
  preset(
    'large-print',
    'Large Print',
    '7×10, 14pt font, accessible',
    [7, 10, 0.875, 0.875, 1, 0.75, 'Georgia', 14, 1.7, 'left', 'right'],
    [true, 'Georgia', 24, true, 'none', true, true, 'three-dots', false, 'white'],
  ),
];
// Only the classic preset names the ornament alignment.
LAYOUT_PRESETS[0].settings.chapterHeaderOrnamentAlign = 'center';

export type Retailer = 'kdp' | 'ingram';

export interface PageSize {
  label: string;
  width: number;
  height: number;
  retailers: Retailer[];
  category: string;
}

const both: Retailer[] = ['kdp', 'ingram'];
function size(w: number, h: number, retailers: Retailer[], category: string, label?: string) {
  return { label: label ?? `${w}" × ${h}"`, width: w, height: h, retailers, category };
}

export const PAGE_SIZES: readonly PageSize[] = [
  size(6, 9, both, 'popular'),
  size(5.5, 8.5, both, 'popular'),
  size(5.25, 8, both, 'popular'),
  size(5, 8, both, 'popular'),
  size(4.25, 6.87, both, 'paperback'),
  size(5, 7, ['ingram'], 'paperback'),
  size(5.06, 7.81, ['kdp'], 'paperback'),
  size(5.5, 8.25, ['ingram'], 'paperback'),
  size(6.14, 9.21, ['kdp'], 'large'),
  size(6.69, 9.61, ['kdp'], 'large'),
  size(7, 10, both, 'large'),
  size(7.44, 9.69, ['kdp'], 'large'),
  size(7.5, 9.25, both, 'large'),
  size(8, 10, both, 'large'),
  size(8.25, 11, ['ingram'], 'large'),
  size(8.5, 11, both, 'large'),
  size(8.5, 8.5, both, 'children'),
  size(8, 8, ['ingram'], 'children'),
  size(5.83, 8.27, both, 'international', 'A5 (5.83" × 8.27")'),
  size(8.27, 11.69, ['ingram'], 'international', 'A4 (8.27" × 11.69")'),
];

export const PAGE_SIZE_CATEGORIES: readonly { key: string; label: string }[] = [
  { key: 'popular', label: 'Popular' },
  { key: 'paperback', label: 'Paperback' },
  { key: 'large', label: 'Large Format' },
  { key: 'children', label: "Children's" },
  { key: 'international', label: 'International' },
];

export const RETAILER_NAMES: Record<Retailer, string> = {
  kdp: 'Amazon KDP',
  ingram: 'IngramSpark',
};

/** The first size whose width and height equal the layout's, if any. */
export function matchingPageSize(layout: LayoutSettings): PageSize | undefined {
  return PAGE_SIZES.find((s) => s.width === layout.pageWidth && s.height === layout.pageHeight);
}

// What belongs to this book rather than to its look: presets and themes never
// carry these across.
const MATTER_TEXT_KEYS = [
  'copyrightText',
  'dedicationText',
  'epigraphText',
  'forewordText',
  'prefaceText',
  'introductionText',
  'aboutAuthorText',
  'alsoByText',
  'acknowledgmentsText',
  'afterwordText',
  'glossaryText',
];
export const BOOK_CONTENT_KEYS: readonly string[] = [
  'authorName',
  ...MATTER_TEXT_KEYS,
  'epigraphAttribution',
  'coverImageUrl',
  'chapterOverrides',
];

function keepBookContent(result: LayoutSettings, current: LayoutSettings): LayoutSettings {
  for (const key of BOOK_CONTENT_KEYS) {
    if (key in current) result[key] = current[key];
    else delete result[key];
  }
  return result;
}

export function applyPreset(layout: LayoutSettings, chosen: LayoutPreset): LayoutSettings {
  return readStyleValues(keepBookContent({ ...layout, ...chosen.settings }, layout));
}

// ---- Custom themes ----------------------------------------------------------

export const CUSTOM_THEMES_KEY = 'finalize-custom-themes';

export interface CustomTheme {
  id: string;
  name: string;
  settings: LayoutSettings;
  createdAt: string;
}

function isTheme(value: unknown): value is CustomTheme {
  if (typeof value !== 'object' || value === null) return false;
  const t = value as Record<string, unknown>;
  return typeof t.id === 'string' && typeof t.name === 'string' && typeof t.settings === 'object';
}

/** The saved themes; a missing or unparsable list reads as empty. */
export function readCustomThemes(storage: Storage): CustomTheme[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(CUSTOM_THEMES_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter(isTheme) : [];
  } catch {
    return [];
  }
}

/** Writes the whole list; a storage failure is left to the caller. */
export function writeCustomThemes(storage: Storage, themes: CustomTheme[]): void {
  storage.setItem(CUSTOM_THEMES_KEY, JSON.stringify(themes));
}

export function newCustomTheme(
  name: string,
  layout: LayoutSettings,
  now = new Date(),
): CustomTheme {
  return {
    id: generateUuid(),
    name: name.trim(),
    settings: structuredClone(layout),
    createdAt: now.toISOString(),
  };
}

export function applyCustomTheme(layout: LayoutSettings, theme: CustomTheme): LayoutSettings {
  return readStyleValues(
    keepBookContent({ ...layout, ...structuredClone(theme.settings) }, layout),
  );
}
