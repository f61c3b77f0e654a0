// The Export Book dialog's choices and how each export style finds its layout.
import type { BookRevision } from '../shell/records';
import { DEFAULT_LAYOUT, completeLayout, migrateLayout, type LayoutSettings } from './layout';

export type ExportStyle = 'plain' | 'finalized' | 'revision';
export type ExportFormat = 'txt' | 'docx' | 'epub';

export const EXPORT_STYLES: readonly { value: ExportStyle; label: string; description: string }[] =
  [
    { value: 'plain', label: 'Plain', description: 'Clean text, no formatting' },
    { value: 'finalized', label: 'Finalized', description: 'Current layout settings' },
    { value: 'revision', label: 'From Revision', description: 'Saved layout snapshot' },
  ];

export const EXPORT_FORMATS: readonly {
  value: ExportFormat;
  label: string;
  description: string;
}[] = [
  { value: 'txt', label: 'TXT', description: 'Plain text file' },
  { value: 'docx', label: 'DOCX', description: 'Microsoft Word' },
  { value: 'epub', label: 'EPUB', description: 'E-book format' },
];

export const PLAIN_EXPORT_LAYOUT: Readonly<LayoutSettings> = Object.freeze(
  completeLayout({
    fontFamily: 'Georgia',
    fontSize: 12,
    lineHeight: 1.6,
    textAlign: 'left',
    showDropCap: false,
    firstLineSmallCaps: false,
    showRunningHeaders: false,
    showPageNumbers: true,
    pageNumberPosition: 'bottom-center',
    chapterHeaderOrnament: 'none',
    chapterHeaderFontFamily: 'Georgia',
    chapterHeaderBold: true,
    chapterHeaderUnderline: false,
    chapterHeaderStrikethrough: false,
    showChapterLabel: false,
    showChapterTitleLine: false,
    chapterHeaderOwnPage: false,
    chapterHeaderSpaceTop: 1,
    chapterHeaderSpaceBottom: 0.5,
    sectionSeparator: 'blank-line',
    sceneStartsNewPage: false,
    showHalfTitle: false,
    showTitlePage: true,
    showCopyrightPage: false,
    showDedicationPage: false,
    showEpigraphPage: false,
    showForewordPage: false,
    showPrefacePage: false,
    showIntroductionPage: false,
    showTableOfContents: false,
    showAboutAuthor: false,
    showAlsoBy: false,
    showAcknowledgmentsPage: false,
    showAfterwordPage: false,
    showGlossaryPage: false,
    showCover: false,
  }),
);

/** The local mirror key of a book's layout, and the older project-wide one. */
export function layoutMirrorKeys(projectId: string, bookId: string): [string, string] {
  return [`finalize-layout:${projectId}:${bookId}`, `finalize-layout:${projectId}`];
}

/** The "finalized" layout: the book's mirror, else the project's, else the defaults. */
export function finalizedLayout(
  storage: Storage,
  projectId: string,
  bookId: string,
): LayoutSettings {
  const [bookKey, projectKey] = layoutMirrorKeys(projectId, bookId);
  let stored: string | null;
  try {
    stored = storage.getItem(bookKey) ?? storage.getItem(projectKey);
  } catch {
    stored = null;
  }
  if (stored === null) return completeLayout(DEFAULT_LAYOUT);
  try {
    return migrateLayout(completeLayout(JSON.parse(stored)));
  } catch {
    return completeLayout(DEFAULT_LAYOUT);
  }
}

/** A snapshot's layout completed over the defaults (snapshots keep their separator ids). */
export function revisionLayout(revision: BookRevision): LayoutSettings {
  return completeLayout(revision.layoutSettings);
}
