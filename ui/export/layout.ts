// The book layout document: its keys and defaults, how a stored document is
// completed, the matter-page vocabulary and the separator and ornament artwork
// that the previews and the exporters draw.
import { readCssColour } from '../shell/cssColour';

export type MatterOutputFlag = 'all' | 'print-only' | 'ebook-only';

export interface ChapterOverride {
  hidePageNumbers?: boolean;
  hideRunningHeaders?: boolean;
  hideChapterHeading?: boolean;
  excludeFromTOC?: boolean;
}

export interface LayoutDocument {
  pageWidth: number;
  pageHeight: number;
  marginTop: number;
  marginBottom: number;
  marginInner: number;
  marginOuter: number;
  bindingGutter: number;
  fontFamily: string;
  fontSize: number;
  lineHeight: number;
  textAlign: string;
  chapterStart: string;
  showPageNumbers: boolean;
  pageNumberPosition: string;
  pageNumberFontSize: number;
  pageNumberFontFamily: string;
  showRunningHeaders: boolean;
  runningHeaderFontSize: number;
  runningHeaderFontFamily: string;
  chapterHeaderImagePosition: string;
  chapterHeaderImageMaxHeight: number;
  chapterHeaderOrnament: string;
  chapterHeaderOrnamentImageUrl: string | null;
  chapterHeaderOrnamentAlign: string;
  chapterHeaderFontSize: number;
  chapterHeaderFontFamily: string;
  chapterHeaderBold: boolean;
  chapterHeaderUnderline: boolean;
  chapterHeaderStrikethrough: boolean;
  showChapterLabel: boolean;
  showChapterTitleLine: boolean;
  chapterHeaderOwnPage: boolean;
  chapterHeaderSpaceTop: number;
  chapterHeaderSpaceBottom: number;
  chapterHeaderMarginLeft: number;
  chapterHeaderMarginRight: number;
  sectionSeparator: string;
  sectionSeparatorImageUrl: string | null;
  sectionSeparatorHeight: number;
  sectionSeparatorSpacing: number;
  sceneStartsNewPage: boolean;
  paperColor: string;
  showDropCap: boolean;
  dropCapLines: number;
  firstLineSmallCaps: boolean;
  authorName: string;
  showHalfTitle: boolean;
  showTitlePage: boolean;
  showCopyrightPage: boolean;
  copyrightText: string;
  showDedicationPage: boolean;
  dedicationText: string;
  showEpigraphPage: boolean;
  epigraphText: string;
  epigraphAttribution: string;
  showForewordPage: boolean;
  forewordText: string;
  showPrefacePage: boolean;
  prefaceText: string;
  showIntroductionPage: boolean;
  introductionText: string;
  showTableOfContents: boolean;
  showAboutAuthor: boolean;
  aboutAuthorText: string;
  showAlsoBy: boolean;
  alsoByText: string;
  showAcknowledgmentsPage: boolean;
  acknowledgmentsText: string;
  showAfterwordPage: boolean;
  afterwordText: string;
  showGlossaryPage: boolean;
  glossaryText: string;
  showCover: boolean;
  coverImageUrl: string;
  frontMatterOrder: string[];
  backMatterOrder: string[];
  matterOutputFlags: Record<string, MatterOutputFlag | string>;
  chapterOverrides: Record<string, ChapterOverride>;
  endnotePlacement: string;
  calloutBorderColor: string;
  calloutBorderWidth: number;
  calloutBackgroundColor: string;
  calloutBorderRadius: number;
  calloutPadding: number;
}

/** A completed document: every default key, plus whatever else the stored one held. */
export type LayoutSettings = LayoutDocument & Record<string, unknown>;

export const DEFAULT_LAYOUT: Readonly<LayoutDocument> = Object.freeze({
  pageWidth: 6,
  pageHeight: 9,
  marginTop: 0.75,
  marginBottom: 0.75,
  marginInner: 0.875,
  marginOuter: 0.625,
  bindingGutter: 0.125,
  fontFamily: 'Georgia',
  fontSize: 11,
  lineHeight: 1.5,
  textAlign: 'justify',
  chapterStart: 'right',
  showPageNumbers: true,
  pageNumberPosition: 'bottom-center',
  pageNumberFontSize: 9,
  pageNumberFontFamily: '',
  showRunningHeaders: true,
  runningHeaderFontSize: 8,
  runningHeaderFontFamily: '',
  chapterHeaderImagePosition: 'above-title',
  chapterHeaderImageMaxHeight: 2,
  chapterHeaderOrnament: 'none',
  chapterHeaderOrnamentImageUrl: null,
  chapterHeaderOrnamentAlign: 'center',
  chapterHeaderFontSize: 18,
  chapterHeaderFontFamily: 'Georgia',
  chapterHeaderBold: true,
  chapterHeaderUnderline: false,
  chapterHeaderStrikethrough: false,
  showChapterLabel: false,
  showChapterTitleLine: true,
  chapterHeaderOwnPage: true,
  chapterHeaderSpaceTop: 2.5,
  chapterHeaderSpaceBottom: 0.5,
  chapterHeaderMarginLeft: 0,
  chapterHeaderMarginRight: 0,
  sectionSeparator: 'asterism',
  sectionSeparatorImageUrl: null,
  sectionSeparatorHeight: 0.3,
  sectionSeparatorSpacing: 0.2,
  sceneStartsNewPage: true,
  paperColor: 'white',
  showDropCap: false,
  dropCapLines: 3,
  firstLineSmallCaps: false,
  authorName: '',
  showHalfTitle: true,
  showTitlePage: true,
  showCopyrightPage: true,
  copyrightText: '',
  showDedicationPage: false,
  dedicationText: '',
  showEpigraphPage: false,
  epigraphText: '',
  epigraphAttribution: '',
  showForewordPage: false,
  forewordText: '',
  showPrefacePage: false,
  prefaceText: '',
  showIntroductionPage: false,
  introductionText: '',
  showTableOfContents: true,
  showAboutAuthor: false,
  aboutAuthorText: '',
  showAlsoBy: false,
  alsoByText: '',
  showAcknowledgmentsPage: false,
  acknowledgmentsText: '',
  showAfterwordPage: false,
  afterwordText: '',
  showGlossaryPage: false,
  glossaryText: '',
  showCover: false,
  coverImageUrl: '',
  frontMatterOrder: [
    'cover',
    'half-title',
    'title-page',
    'copyright',
    'epigraph',
    'dedication',
    'toc',
    'foreword',
    'preface',
    'introduction',
  ],
  backMatterOrder: ['afterword', 'acknowledgments', 'glossary', 'about-author', 'also-by'],
  matterOutputFlags: {},
  chapterOverrides: {},
  endnotePlacement: 'chapter-end',
  calloutBorderColor: '#2D2A26',
  calloutBorderWidth: 1,
  calloutBackgroundColor: 'transparent',
  calloutBorderRadius: 4,
  calloutPadding: 12,
});

/** A fresh copy of the defaults (the frozen lists and objects are copied too). */
export function defaultLayout(): LayoutSettings {
  return completeLayout(null);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Lays a stored document's keys over the defaults (a shallow merge: a stored list
 * or object replaces the default one whole). Anything that is not an object gives
 * the defaults.
 */
export function completeLayout(stored: unknown): LayoutSettings {
  const base: Record<string, unknown> = {
    ...DEFAULT_LAYOUT,
    frontMatterOrder: [...DEFAULT_LAYOUT.frontMatterOrder],
    backMatterOrder: [...DEFAULT_LAYOUT.backMatterOrder],
    matterOutputFlags: {},
    chapterOverrides: {},
  };
  if (isPlainObject(stored)) Object.assign(base, stored);
  return readStyleValues(base as LayoutSettings);
}

const TEXT_ALIGNMENTS: ReadonlySet<unknown> = new Set(['justify', 'left', 'right', 'center']);
const ORNAMENT_ALIGNMENTS: ReadonlySet<unknown> = new Set(['left', 'center', 'right']);
const PLAIN_NUMBER = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)$/;

/** A finite number, or a text that is only one (as an older document may hold it). */
function readNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && PLAIN_NUMBER.test(value.trim())) return Number(value);
  return null;
}

/**
 * The layout as styles may take it: each of the document's numbers a finite
 * number and each alignment one of its own values. The previews, the paginator
 * and the exporters paste these into CSS text, and a stored document or a saved
 * theme can hold any text there (a second declaration, an address); such a
 * value reads as the default, as a stored colour does.
 */
export function readStyleValues(layout: LayoutSettings): LayoutSettings {
  const read: Record<string, unknown> = { ...layout };
  for (const [key, fallback] of Object.entries(DEFAULT_LAYOUT)) {
    if (typeof fallback === 'number') read[key] = readNumber(read[key]) ?? fallback;
    // Font names, matter texts and picture addresses are handled as text, the page
    // orders walked as lists: anything else there (a number, an object) would stop
    // the previews and the exports.
    else if (typeof fallback === 'string' && typeof read[key] !== 'string') read[key] = fallback;
    else if (fallback === null && typeof read[key] !== 'string') read[key] = null;
    else if (Array.isArray(fallback) && !Array.isArray(read[key])) read[key] = [...fallback];
  }
  if (!TEXT_ALIGNMENTS.has(read.textAlign)) read.textAlign = DEFAULT_LAYOUT.textAlign;
  if (!ORNAMENT_ALIGNMENTS.has(read.chapterHeaderOrnamentAlign)) {
    read.chapterHeaderOrnamentAlign = DEFAULT_LAYOUT.chapterHeaderOrnamentAlign;
  }
  return read as LayoutSettings;
}

/**
 * The callout colours as styles may use them: a stored value that is not a colour
 * (a saved theme or an older document can hold any text) reads as the default.
 */
export function calloutColours(layout: LayoutSettings): { border: string; background: string } {
  return {
    border: readCssColour(layout.calloutBorderColor, DEFAULT_LAYOUT.calloutBorderColor),
    background: readCssColour(layout.calloutBackgroundColor, DEFAULT_LAYOUT.calloutBackgroundColor),
  };
}

/** The renames of separator ids that older documents still carry. */
export function migrateLayout(layout: LayoutSettings): LayoutSettings {
  if (layout.sectionSeparator === 'asterisks') return { ...layout, sectionSeparator: 'asterism' };
  if (layout.sectionSeparator === 'line') return { ...layout, sectionSeparator: 'simple-line' };
  return layout;
}

/** Blank: nothing left once tags are removed, no-break spaces made spaces and ends trimmed. */
export function isBlankMatterText(text: unknown): boolean {
  if (typeof text !== 'string') return true;
  return (
    text
      .replace(/<[^>]*>/g, '')
      .replaceAll('&nbsp;', ' ')
      .trim() === ''
  );
}

/** The generated copyright text used when the document's own is blank. */
export function generatedCopyrightText(
  authorName: string,
  secondLine: string,
  year = new Date().getFullYear(),
): string {
  const name = (authorName ?? '').trim() || 'the author';
  return `Copyright © ${year} ${name}\n${secondLine}`;
}

export const MATTER_PAGE_LABELS: Record<string, string> = {
  cover: 'Cover',
  'half-title': 'Half Title',
  'title-page': 'Title Page',
  copyright: 'Copyright',
  epigraph: 'Epigraph',
  dedication: 'Dedication',
  toc: 'Table of Contents',
  foreword: 'Foreword',
  preface: 'Preface',
  introduction: 'Introduction',
  afterword: 'Afterword',
  acknowledgments: 'Acknowledgments',
  glossary: 'Glossary',
  'about-author': 'About the Author',
  'also-by': 'Also By',
};

export const PAPER_COLORS: Record<string, string> = {
  white: '#ffffff',
  cream: '#fdf8ef',
  sepia: '#f4e8d1',
};

export interface LayoutArtwork {
  id: string;
  label: string;
  svg: string;
}

function svg(viewBox: string, body: string): string {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="100%" viewBox="${viewBox}" fill="none">${body}</svg>`;
}

function line(x1: number, y1: number, x2: number, y2: number, width: number, opacity: number) {
  return `<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}" stroke="currentColor" stroke-width="${width}" opacity="${opacity}"/>`;
}

function dot(cx: number, cy: number, r: number, opacity: number) {
  return `<circle cx="${cx}" cy="${cy}" r="${r}" fill="currentColor" opacity="${opacity}"/>`;
}

function stroked(tag: string, attrs: string, width: number, opacity: number) {
  return `<${tag} ${attrs} stroke="currentColor" stroke-width="${width}" fill="none" opacity="${opacity}"/>`;
}

export const SECTION_SEPARATORS: readonly LayoutArtwork[] = [
  {
    id: 'asterism',
    label: 'Asterism',
    svg: svg(
      '0 0 120 24',
      '<text x="60" y="18" text-anchor="middle" font-size="18" font-family="serif" fill="currentColor" opacity="0.7">⁂</text>',
    ),
  },
  { id: 'simple-line', label: 'Simple Line', svg: svg('0 0 120 12', line(20, 6, 100, 6, 1, 0.6)) },
  {
    id: 'double-line',
    label: 'Double Line',
    svg: svg('0 0 120 12', line(25, 4, 95, 4, 0.8, 0.55) + line(25, 8, 95, 8, 0.8, 0.55)),
  },
  {
    id: 'three-dots',
    label: 'Three Dots',
    svg: svg('0 0 120 16', dot(48, 8, 2, 0.65) + dot(60, 8, 2, 0.65) + dot(72, 8, 2, 0.65)),
  },
  {
    id: 'diamond',
    label: 'Diamond',
    svg: svg(
      '0 0 120 20',
      line(20, 10, 52, 10, 0.8, 0.5) +
        line(68, 10, 100, 10, 0.8, 0.5) +
        stroked('polygon', 'points="60,2 68,10 60,18 52,10"', 1.2, 0.7),
    ),
  },
  {
    id: 'flourish',
    label: 'Flourish',
    svg: svg(
      '0 0 120 20',
      stroked(
        'path',
        'd="M20,10 C30,4 40,4 50,10 C55,13 58,10 60,10 C62,10 65,13 70,10 C80,4 90,4 100,10"',
        1.2,
        0.65,
      ),
    ),
  },
  {
    id: 'floral',
    label: 'Floral',
    svg: svg(
      '0 0 120 24',
      line(18, 12, 44, 12, 0.8, 0.45) +
        line(76, 12, 102, 12, 0.8, 0.45) +
        stroked(
          'path',
          'd="M52,12 C56,6 60,4 60,4 C60,4 64,6 68,12 C64,18 60,20 60,20 C60,20 56,18 52,12Z"',
          1,
          0.65,
        ) +
        dot(60, 12, 1.5, 0.6),
    ),
  },
  {
    id: 'wave',
    label: 'Wave',
    svg: svg(
      '0 0 120 16',
      stroked(
        'path',
        'd="M20,10 C30,4 35,4 40,8 C45,12 50,12 55,8 C60,4 65,4 70,8 C75,12 80,12 85,8 C90,4 95,4 100,10"',
        1,
        0.6,
      ),
    ),
  },
  {
    id: 'chevron',
    label: 'Chevrons',
    svg: svg(
      '0 0 120 16',
      stroked('polyline', 'points="50,2 56,8 50,14"', 1.2, 0.55) +
        stroked('polyline', 'points="57,2 63,8 57,14"', 1.2, 0.65) +
        stroked('polyline', 'points="64,2 70,8 64,14"', 1.2, 0.55),
    ),
  },
  {
    id: 'star',
    label: 'Star',
    svg: svg(
      '0 0 120 20',
      line(20, 10, 50, 10, 0.8, 0.45) +
        line(70, 10, 100, 10, 0.8, 0.45) +
        '<polygon points="60,2 62.5,7.5 68,8 64,12 65,18 60,15 55,18 56,12 52,8 57.5,7.5" fill="currentColor" opacity="0.6"/>',
    ),
  },
];

export const CHAPTER_ORNAMENTS: readonly LayoutArtwork[] = [
  {
    id: 'flourish-underline',
    label: 'Flourish Underline',
    svg: svg(
      '0 0 200 30',
      stroked(
        'path',
        'd="M40,15 C55,8 70,8 85,15 C90,17.5 95,17.5 100,15 C105,12.5 110,12.5 115,15 C130,22 145,22 160,15"',
        1.5,
        0.7,
      ) + dot(100, 15, 2, 0.6),
    ),
  },
  {
    id: 'line-diamond',
    label: 'Line & Diamond',
    svg: svg(
      '0 0 200 24',
      line(30, 12, 88, 12, 1, 0.5) +
        line(112, 12, 170, 12, 1, 0.5) +
        stroked('polygon', 'points="100,3 109,12 100,21 91,12"', 1.2, 0.7),
    ),
  },
  {
    id: 'floral-leaf',
    label: 'Floral Leaf',
    svg: svg(
      '0 0 200 30',
      [
        'M60,15 C70,5 85,5 100,10',
        'M140,15 C130,5 115,5 100,10',
        'M60,15 C70,25 85,25 100,20',
        'M140,15 C130,25 115,25 100,20',
      ]
        .map((d) => stroked('path', `d="${d}"`, 1.2, 0.6))
        .join('') + dot(100, 15, 2.5, 0.6),
    ),
  },
  {
    id: 'art-deco',
    label: 'Art Deco',
    svg: svg(
      '0 0 200 28',
      line(30, 14, 75, 14, 1, 0.45) +
        line(125, 14, 170, 14, 1, 0.45) +
        stroked('rect', 'x="80" y="4" width="8" height="20"', 1, 0.6) +
        stroked('rect', 'x="92" y="2" width="16" height="24"', 1.2, 0.65) +
        stroked('rect', 'x="112" y="4" width="8" height="20"', 1, 0.6),
    ),
  },
  {
    id: 'scroll-swirl',
    label: 'Scroll Swirl',
    svg: svg(
      '0 0 200 30',
      stroked(
        'path',
        'd="M50,15 C55,8 65,5 75,8 C85,11 80,20 70,18 C65,17 67,12 72,12"',
        1.2,
        0.65,
      ) +
        stroked(
          'path',
          'd="M150,15 C145,8 135,5 125,8 C115,11 120,20 130,18 C135,17 133,12 128,12"',
          1.2,
          0.65,
        ) +
        line(80, 15, 120, 15, 0.8, 0.45),
    ),
  },
  {
    id: 'simple-ornament',
    label: 'Simple Ornament',
    svg: svg(
      '0 0 200 20',
      line(40, 10, 85, 10, 0.8, 0.45) +
        line(115, 10, 160, 10, 0.8, 0.45) +
        dot(93, 10, 2, 0.6) +
        dot(100, 10, 3, 0.65) +
        dot(107, 10, 2, 0.6),
    ),
  },
  {
    id: 'corner-bracket',
    label: 'Corner Brackets',
    svg: svg(
      '0 0 200 30',
      stroked('polyline', 'points="60,5 50,5 50,25 60,25"', 1.2, 0.6) +
        stroked('polyline', 'points="140,5 150,5 150,25 140,25"', 1.2, 0.6) +
        line(70, 15, 130, 15, 0.6, 0.35),
    ),
  },
  {
    id: 'dotted-frame',
    label: 'Dotted Frame',
    svg: svg(
      '0 0 200 20',
      '<line x1="40" y1="10" x2="160" y2="10" stroke="currentColor" stroke-width="0.6" stroke-dasharray="2,4" opacity="0.45"/>' +
        dot(40, 10, 2, 0.6) +
        dot(100, 10, 2.5, 0.65) +
        dot(160, 10, 2, 0.6),
    ),
  },
];

export function getSceneSeparator(id: string): LayoutArtwork | undefined {
  return SECTION_SEPARATORS.find((s) => s.id === id);
}

export function getChapterOrnament(id: string): LayoutArtwork | undefined {
  return CHAPTER_ORNAMENTS.find((o) => o.id === id);
}
