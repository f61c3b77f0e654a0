// The pages around the chapters: the front and back matter the author switched on,
// each set where a book sets it, and the contents, put in after the front matter
// once the chapters' first pages are known.
import type { ExportChapter } from '../shell/records';
import { generatedCopyrightText, isBlankMatterText, type LayoutSettings } from '../export/layout';
import { authorOf } from '../export/matter';
import {
  addPage,
  newPage,
  placeRight,
  type BookPages,
  type PaginationResult,
  type PrintPage,
} from './printPages';

/** Number of contents pages, whether a blank leads them, and the pages inserted. */
export function contentsBlock(chapterCount: number, frontEnd: number) {
  const tocPages = Math.max(1, Math.ceil(chapterCount / 25));
  const lead = frontEnd % 2 === 0;
  const raw = (lead ? 1 : 0) + tocPages;
  return { tocPages, lead, inserted: raw % 2 === 0 ? raw : raw + 1 };
}

const FRONT_TEXT: Record<string, [string, string, boolean]> = {
  dedication: ['showDedicationPage', 'dedicationText', true],
  epigraph: ['showEpigraphPage', 'epigraphText', false],
  foreword: ['showForewordPage', 'forewordText', false],
  preface: ['showPrefacePage', 'prefaceText', false],
  introduction: ['showIntroductionPage', 'introductionText', false],
};
const BACK_TEXT: Record<string, [string, string]> = {
  afterword: ['showAfterwordPage', 'afterwordText'],
  acknowledgments: ['showAcknowledgmentsPage', 'acknowledgmentsText'],
  glossary: ['showGlossaryPage', 'glossaryText'],
  'about-author': ['showAboutAuthor', 'aboutAuthorText'],
  'also-by': ['showAlsoBy', 'alsoByText'],
};
export const MATTER_PAGE_TITLES: Record<string, string> = {
  foreword: 'Foreword',
  preface: 'Preface',
  introduction: 'Introduction',
  afterword: 'Afterword',
  acknowledgments: 'Acknowledgments',
  glossary: 'Glossary',
  'about-author': 'About the Author',
  'also-by': 'Also By',
  toc: 'Contents',
};

const COPYRIGHT_LINE =
  'All rights reserved. No part of this publication may be reproduced, distributed, or transmitted in any form or by any means without the prior written permission of the publisher.';

const text = (layout: LayoutSettings, key: string) => String(layout[key] ?? '').trim();
const present = (layout: LayoutSettings, switchKey: string, textKey: string) =>
  layout[switchKey] === true && !isBlankMatterText(layout[textKey]);

/** A matter page under its title, carrying the output flag the author set on it. */
function matterPage(book: BookPages, id: string, extra: Partial<PrintPage> = {}): PrintPage {
  const page = newPage(id, { chapterTitle: MATTER_PAGE_TITLES[id] ?? '', ...extra });
  if (book.flags[id] !== undefined) page.outputFlag = book.flags[id];
  return page;
}

/** Where the front matter ends: the pages it took and the number of the page after it. */
export interface FrontMatterEnd {
  count: number;
  end: number;
}

/** The front matter in the author's order. */
export function addFrontMatter(
  book: BookPages,
  layout: LayoutSettings,
  bookTitle: string,
): FrontMatterEnd {
  for (const id of layout.frontMatterOrder ?? []) addFrontPage(book, layout, bookTitle, id);
  return { count: book.pages.length, end: book.next };
}

function addFrontPage(book: BookPages, layout: LayoutSettings, bookTitle: string, id: string) {
  if (id === 'cover') {
    if (layout.showCover && layout.coverImageUrl)
      placeRight(book, matterPage(book, 'cover', { coverImageUrl: layout.coverImageUrl }), true);
  } else if (id === 'half-title') {
    if (layout.showHalfTitle) placeRight(book, matterPage(book, 'half-title', { bookTitle }), true);
  } else if (id === 'title-page') {
    if (layout.showTitlePage)
      placeRight(book, matterPage(book, 'title-page', { bookTitle, authorName: authorOf(layout) }));
  } else if (id === 'copyright') {
    if (layout.showCopyrightPage) {
      const own = !isBlankMatterText(layout.copyrightText);
      addPage(
        book,
        matterPage(book, 'copyright', {
          matterText: own
            ? text(layout, 'copyrightText')
            : generatedCopyrightText(String(layout.authorName ?? ''), COPYRIGHT_LINE),
        }),
      );
    }
  } else if (FRONT_TEXT[id]) {
    const [switchKey, textKey, blankAfter] = FRONT_TEXT[id];
    if (present(layout, switchKey, textKey)) {
      const extra: Partial<PrintPage> = { matterText: text(layout, textKey) };
      if (id === 'epigraph') extra.authorName = String(layout.epigraphAttribution ?? '');
      placeRight(book, matterPage(book, id, extra), blankAfter);
    }
  }
}

/** The back matter in the author's order, each on a right-hand page. */
export function addBackMatter(book: BookPages, layout: LayoutSettings): void {
  for (const id of layout.backMatterOrder ?? []) {
    const entry = BACK_TEXT[id];
    if (entry && present(layout, entry[0], entry[1]))
      placeRight(book, matterPage(book, id, { matterText: text(layout, entry[1]) }));
  }
}

const hasContents = (layout: LayoutSettings, chapters: ExportChapter[]) =>
  !!layout.showTableOfContents && chapters.length > 0;

/** The pages the contents will take, blanks included. */
export function contentsLength(
  layout: LayoutSettings,
  chapters: ExportChapter[],
  front: FrontMatterEnd,
): number {
  return hasContents(layout, chapters) ? contentsBlock(chapters.length, front.end).inserted : 0;
}

/** The book's pages with the contents in place, every later page moved on by their length. */
export function withContents(
  book: BookPages,
  layout: LayoutSettings,
  chapters: ExportChapter[],
  front: FrontMatterEnd,
): PaginationResult {
  const { pages, chapterPageMap } = book;
  if (!hasContents(layout, chapters)) {
    return { pages: [...pages], chapterPageMap: { ...chapterPageMap } };
  }
  const { tocPages, lead, inserted } = contentsBlock(chapters.length, front.end);
  const map: Record<string, number> = {};
  for (const id of Object.keys(chapterPageMap)) map[id] = chapterPageMap[id] + inserted;
  const entries = chapters
    .filter((c) => map[c.id] !== undefined)
    .map((c) => ({ title: c.title, pageNumber: map[c.id] }));
  const block: PrintPage[] = [];
  let number = front.end;
  if (lead) block.push({ ...newPage('blank'), pageNumber: number++ });
  for (let k = 0; k < tocPages; k++) {
    block.push({
      ...matterPage(book, 'toc', { tocEntries: entries.slice(k * 25, k * 25 + 25) }),
      pageNumber: number++,
    });
  }
  while (block.length < inserted) block.push({ ...newPage('blank'), pageNumber: number++ });
  const later = pages
    .slice(front.count)
    .map((page) => ({ ...page, pageNumber: page.pageNumber + inserted }));
  return { pages: [...pages.slice(0, front.count), ...block, ...later], chapterPageMap: map };
}
