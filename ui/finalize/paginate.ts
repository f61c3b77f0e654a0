// Lays one book out on printed pages: the front matter, the chapters filled with
// as many blocks of scene text as fit, the back matter, and the contents once
// the book's length is known. Text is measured by a Measurer: in the page that is
// an invisible box styled like the preview's text; in tests a stand-in.
import type { ExportData } from '../shell/records';
import {
  generatedCopyrightText,
  getChapterOrnament,
  isBlankMatterText,
  type ChapterOverride,
  type LayoutSettings,
} from '../export/layout';
import { ensureGoogleFont, getFontCSS, getFontCSSForHtml, loadBookFonts } from '../export/fonts';
import { sanitizeHtml } from './sanitizeHtml';

export interface PrintPage {
  type: string;
  chapterId: string;
  chapterTitle: string;
  pageNumber: number;
  coverImageUrl?: string;
  bookTitle?: string;
  authorName?: string;
  matterText?: string;
  tocEntries?: { title: string; pageNumber: number }[];
  chapterImageUrl?: string | null;
  htmlContent?: string;
  sceneBreakIndices?: number[];
  inlineChapterHeader?: boolean;
  forceHidePageNumber?: boolean;
  forceHideRunningHeader?: boolean;
  outputFlag?: string;
}

export interface PaginationResult {
  pages: PrintPage[];
  chapterPageMap: Record<string, number>;
}

/** Lengths in inches to CSS pixels at 96 to the inch. */
export function inchesToPx(inches: number): number {
  return Math.round(inches * 96);
}

export interface PageMetrics {
  contentWidth: number;
  contentHeight: number;
  tolerance: number;
  separatorHeight: number;
  lineHeight: number;
}

// Pixels a page's text may fall short of the content height and still count as full.
const TOLERANCE = 2;

export function pageMetrics(layout: LayoutSettings): PageMetrics {
  return {
    contentWidth:
      inchesToPx(layout.pageWidth) -
      inchesToPx(layout.marginInner + layout.bindingGutter) -
      inchesToPx(layout.marginOuter),
    contentHeight:
      inchesToPx(layout.pageHeight) -
      inchesToPx(layout.marginTop) -
      inchesToPx(layout.marginBottom),
    tolerance: TOLERANCE,
    separatorHeight:
      layout.sectionSeparator !== 'none'
        ? inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing)
        : 0,
    lineHeight: Math.round((layout.fontSize * layout.lineHeight * 96) / 72),
  };
}

export interface TypographyOptions {
  showDropCap?: boolean;
  dropCapLines?: number;
  firstLineSmallCaps?: boolean;
  lineHeight?: number;
}

/** The text style shared by the measuring box and the preview's pages. */
export function contentTypographyCss(scope: string, size: number, o: TypographyOptions): string {
  const g = Math.round(size * 0.5);
  const rules = [
    `${scope} p { margin: 0 0 ${g}px 0 !important; }`,
    `${scope} p + p { text-indent: 1.5em !important; }`,
    `${scope} > :last-child { margin-bottom: 0 !important; }`,
    `${scope} h1 { font-size: ${Math.round(size * 2)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} h2 { font-size: ${Math.round(size * 1.5)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} h3 { font-size: ${Math.round(size * 1.25)}pt !important; margin: ${2 * g}px 0 ${g}px 0 !important; }`,
    `${scope} ul, ${scope} ol { margin: 0 0 ${g}px 0 !important; }`,
    `${scope} li { margin: 0 0 ${Math.round(g * 0.25)}px 0 !important; }`,
    `${scope} blockquote { margin: ${g}px 0 !important; }`,
    `${scope} pre { margin: 0 0 ${g}px 0 !important; }`,
  ];
  if (o.showDropCap) {
    const cap = Math.round(size * (o.lineHeight ?? 1.5) * (o.dropCapLines ?? 3));
    rules.push(
      `${scope} p.chapter-first-para::first-letter { float: left; font-size: ${cap}pt; line-height: 1; padding-right: 0.1em; font-weight: bold; }`,
    );
  }
  if (o.firstLineSmallCaps) {
    rules.push(
      `${scope} p.chapter-first-para::first-line { font-variant: small-caps; letter-spacing: 0.05em; }`,
    );
  }
  return rules.join('\n');
}

// ---- Blocks -------------------------------------------------------------------

export interface Block {
  html: string;
  sceneBreak: boolean;
  pageBreak: boolean;
}

function escapeText(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

function parseChildren(html: string): NodeListOf<ChildNode> {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content.childNodes;
}

/**
 * Cuts one scene's HTML into top-level blocks; the first marks a scene break when
 * asked. Each block's HTML passes `clean` (the preview's allow-list in the page)
 * before anything measures it; a block that comes out empty is left out.
 */
export function splitSceneBlocks(
  html: string,
  sceneBreak: boolean,
  clean: (html: string) => string = (h) => h,
): Block[] {
  const blocks: Block[] = [];
  const push = (h: string, pageBreak = false) =>
    blocks.push({ html: h, pageBreak, sceneBreak: sceneBreak && blocks.length === 0 });
  for (const node of Array.from(parseChildren(html))) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      const el = node as Element;
      if (el.hasAttribute('data-page-break')) push('', true);
      else if ((el.textContent ?? '').trim() !== '') {
        const cleaned = clean(el.outerHTML);
        if (cleaned !== '') push(cleaned);
      }
    } else if (node.nodeType === Node.TEXT_NODE) {
      for (const part of (node.textContent ?? '').trim().split(/\n\s*\n/)) {
        const text = part.trim().replace(/\n/g, ' ').replace(/\s+/g, ' ');
        if (text !== '') push(`<p>${escapeText(text)}</p>`);
      }
    }
  }
  return blocks;
}

// ---- Measuring ------------------------------------------------------------------

/** What the paginator needs to know of rendered text. */
export interface Measurer {
  /** True when the HTML does not fit the content height (less the tolerance). */
  overflows(html: string): boolean;
  /** The rendered height of the HTML at automatic height. */
  height(html: string): number;
  /**
   * The height, to the fraction of a pixel, that `height` last rounded; null when
   * the measurer cannot tell.
   */
  exactHeight?(): number | null;
  /**
   * Lays the HTML out once and answers, for a word count k, the height the HTML
   * would take if its last element ended after its k-th word, read from where that
   * word sits in the layout. Only a guess (a later word on the same line may be
   * taller, a word glued to the next one may move with it); null when the last
   * element does not hold `words` words.
   */
  wordHeights?(html: string, words: number): ((count: number) => number) | null;
  dispose(): void;
}

/**
 * The box's scroll height beyond its client height, or its natural height beyond
 * H - T. The natural height is read from `open` when given: a box of the same
 * width at automatic height with visible overflow, holding the same content.
 */
export function overflows(box: HTMLElement, h: number, t: number, open?: HTMLElement): boolean {
  if (box.scrollHeight > box.clientHeight + 1) return true;
  if (open) return open.getBoundingClientRect().height > h - t;
  const { height, overflow } = box.style;
  box.style.height = 'auto';
  box.style.overflow = 'visible';
  const rendered = box.getBoundingClientRect().height;
  box.style.height = height;
  box.style.overflow = overflow;
  return rendered > h - t;
}

/** Where each word of an element's text ends: its text node and the offset after it. */
export function wordEnds(el: Node): { node: Text; end: number }[] {
  const words: { node: Text; end: number }[] = [];
  const walker = (el.ownerDocument ?? document).createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const text = n as Text;
    for (const match of (text.data ?? '').matchAll(/\S+/g)) {
      words.push({ node: text, end: (match.index ?? 0) + match[0].length });
    }
  }
  return words;
}

export function createDomMeasurer(layout: LayoutSettings): Measurer {
  const m = pageMetrics(layout);
  const style = document.createElement('style');
  style.textContent = `${contentTypographyCss('.paginate-measure', layout.fontSize, {
    showDropCap: layout.showDropCap,
    dropCapLines: layout.dropCapLines,
    firstLineSmallCaps: layout.firstLineSmallCaps,
    lineHeight: layout.lineHeight,
  })}\n.paginate-measure { word-wrap: break-word; overflow-wrap: break-word; }`;
  // One box at its natural height: a box of the page's height would give the same
  // lines (nothing in a page's text depends on the box's height), and laying the
  // text out in a second box would double every measure. Its scroll height stands
  // for the page box's, its own height for the page's natural height.
  const box = document.createElement('div');
  box.className = 'paginate-measure';
  Object.assign(box.style, {
    position: 'absolute',
    left: '-9999px',
    top: '0',
    width: `${m.contentWidth - 0.5}px`,
    height: 'auto',
    overflow: 'visible',
    fontFamily: getFontCSS(layout.fontFamily),
    fontSize: `${layout.fontSize}pt`,
    lineHeight: String(layout.lineHeight),
    textAlign: layout.textAlign,
    color: 'rgba(45, 42, 38, 0.8)',
    boxSizing: 'border-box',
    padding: '0',
    margin: '0',
    webkitFontSmoothing: 'antialiased',
    textSizeAdjust: '100%',
    fontFeatureSettings: 'normal',
    fontVariationSettings: 'normal',
  });
  document.body.appendChild(style);
  document.body.appendChild(box);

  // The box keeps what it holds as a run of pieces, each the nodes of one HTML text
  // the paginator put together (a block, a spacer, a heading). The next HTML mostly
  // begins with the same pieces, so only the pieces after the first difference are
  // parsed and laid out again; the tree is the one the whole text would give, so
  // every measure is the one a fresh box would give. Pieces are parsed in a
  // document of their own, where nothing loads or runs.
  const inert = document.implementation.createHTMLDocument('');
  const parser = inert.createElement('div');
  const pieces: { html: string; nodes: ChildNode[] }[] = [];
  let shown = '';
  let exact: number | null = null;
  const show = (html: string) => {
    if (html === shown) return;
    exact = null;
    let kept = 0;
    let offset = 0;
    while (kept < pieces.length && html.startsWith(pieces[kept].html, offset)) {
      offset += pieces[kept].html.length;
      kept++;
    }
    for (const piece of pieces.splice(kept)) for (const node of piece.nodes) node.remove();
    const rest = html.slice(offset);
    if (rest !== '') {
      parser.innerHTML = rest;
      const nodes = Array.from(parser.childNodes);
      for (const node of nodes) document.adoptNode(node);
      box.append(...nodes);
      pieces.push({ html: rest, nodes });
    }
    shown = html;
  };
  return {
    overflows(html) {
      show(html);
      if (box.scrollHeight > m.contentHeight + 1) return true;
      return box.getBoundingClientRect().height > m.contentHeight - m.tolerance;
    },
    height(html) {
      show(html);
      exact = box.getBoundingClientRect().height;
      return box.scrollHeight;
    },
    exactHeight: () => exact,
    wordHeights(html, count) {
      show(html);
      const last = box.lastElementChild;
      if (!last) return null;
      const words = wordEnds(last);
      if (words.length !== count) return null;
      const frame = box.getBoundingClientRect();
      const range = document.createRange();
      const bottom = (k: number) => {
        const { node, end } = words[k - 1];
        range.setStart(node, end - 1);
        range.setEnd(node, end);
        return range.getBoundingClientRect().bottom - frame.top;
      };
      // What follows the last line (the element's own bottom edge and those of
      // the elements around it) is the same wherever the text ends.
      const tail = frame.height - bottom(count);
      return (k) => bottom(k) + tail;
    },
    dispose() {
      box.remove();
      style.remove();
    },
  };
}

/** A block's element, its words and the cut of its first words as HTML. */
function blockWords(blockHtml: string) {
  const template = document.createElement('template');
  template.innerHTML = blockHtml;
  const el = template.content.firstElementChild;
  if (!el) return null;
  const words = wordEnds(el);
  const tag = el.tagName.toLowerCase();
  // Made in the block's own (inert) document: moving the cut between documents
  // would cost more than the measure it feeds.
  const wrap = (fragment: DocumentFragment) => {
    const out = el.ownerDocument.createElement(tag);
    out.appendChild(fragment);
    return out;
  };
  const cut = (count: number) => {
    const range = document.createRange();
    range.setStart(el, 0);
    range.setEnd(words[count - 1].node, words[count - 1].end);
    return wrap(range.cloneContents()).outerHTML;
  };
  const rest = (count: number) => {
    const range = document.createRange();
    range.setStart(words[count - 1].node, words[count - 1].end);
    range.setEnd(el, el.childNodes.length);
    const restEl = wrap(range.cloneContents());
    return (restEl.textContent ?? '').trim() === '' ? null : restEl.outerHTML;
  };
  return { words, cut, rest };
}

/**
 * A guess at the word count `splitBlockAtWord` will find, read from one layout of
 * the block's whole cut below the prefix: where each word ends on its line. Taken
 * while that layout is still the measurer's (right after the block was tried whole),
 * it costs no layout of its own. Undefined when the measurer cannot read positions.
 */
export function guessWordCut(
  measurer: Measurer,
  blockHtml: string,
  h: number,
  prefix: string,
): number | undefined {
  const block = blockWords(blockHtml);
  if (!block || block.words.length <= 1 || !measurer.wordHeights) return undefined;
  const count = block.words.length;
  const heights = measurer.wordHeights(prefix + block.cut(count), count);
  if (!heights) return undefined;
  const limit = h - TOLERANCE;
  let lo = 1;
  let hi = count;
  let guess = 0;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (heights(mid) > limit) hi = mid - 1;
    else {
      guess = mid;
      lo = mid + 1;
    }
  }
  return guess;
}

/**
 * Splits a block at the last word that still fits below the prefix. Answers the
 * part that fits (empty when not even one word does) and the remainder (null when
 * nothing is left). A binary search over the word counts finds the largest count
 * whose cut fits; given a guess, two measures confirm it instead (that count fits,
 * one more does not), which is the search's answer whenever the guess is right.
 */
export function splitBlockAtWord(
  measurer: Measurer,
  blockHtml: string,
  h: number,
  prefix: string,
  guess?: number,
): { first: string; rest: string | null } {
  const block = h < 20 ? null : blockWords(blockHtml);
  if (!block || block.words.length <= 1) return { first: blockHtml, rest: null };
  const { words, cut, rest } = block;
  const fits = (count: number) => !measurer.overflows(prefix + cut(count));
  let best = 0;
  // One more word first, so the box is left holding the cut the page will show.
  if (
    guess !== undefined &&
    (guess === words.length || !fits(guess + 1)) &&
    (guess === 0 || fits(guess))
  ) {
    best = guess;
  } else {
    let lo = 1;
    let hi = words.length;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (!fits(mid)) hi = mid - 1;
      else {
        best = mid;
        lo = mid + 1;
      }
    }
  }
  if (best === 0) return { first: '', rest: blockHtml };
  return { first: cut(best), rest: rest(best) };
}

// ---- Chapter headings -------------------------------------------------------------

function utf8Base64(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
}

/** The artwork as an image address, recoloured and with the namespace it needs. */
export function svgDataUrl(svg: string): string {
  let text = svg.replaceAll('currentColor', 'rgba(0,0,0,0.6)');
  if (!text.includes('xmlns='))
    text = text.replace('<svg', '<svg xmlns="http://www.w3.org/2000/svg"');
  return `data:image/svg+xml;base64,${utf8Base64(text)}`;
}

function escapeAttr(text: string): string {
  return escapeText(text).replaceAll('"', '&quot;');
}

export function textDecoration(layout: LayoutSettings): string {
  const parts = [
    layout.chapterHeaderUnderline ? 'underline' : '',
    layout.chapterHeaderStrikethrough ? 'line-through' : '',
  ].filter(Boolean);
  return parts.length ? parts.join(' ') : 'none';
}

export function inlineChapterHeaderHtml(
  title: string,
  layout: LayoutSettings,
  chapterImageUrl: string | null,
): string {
  const align = layout.chapterHeaderOrnamentAlign || 'center';
  const position = layout.chapterHeaderImagePosition;
  let picture = '';
  const ornament = getChapterOrnament(layout.chapterHeaderOrnament);
  if (ornament && position !== 'background') {
    const e = Math.round(
      0.6 *
        inchesToPx(
          layout.pageWidth - layout.marginInner - layout.marginOuter - layout.bindingGutter,
        ),
    );
    const viewBox = /viewBox="([^"]+)"/.exec(ornament.svg)?.[1].split(/\s+/).map(Number);
    const height =
      viewBox && viewBox[2] > 0 ? Math.round((e * viewBox[3]) / viewBox[2]) : Math.round(e * 0.15);
    const svg = ornament.svg.replace('width="100%"', `width="${e}"`);
    const margin = align === 'center' ? '0 auto' : align === 'right' ? '0 0 0 auto' : '0';
    picture = `<div style="text-align:${align};margin:${margin}"><img src="${svgDataUrl(
      svg.replace('<svg', `<svg height="${height}"`),
    )}" width="${e}" height="${height}" style="display:inline-block"></div>`;
  } else if (layout.chapterHeaderOrnament === 'custom-image' && position !== 'background') {
    const src = chapterImageUrl || layout.chapterHeaderOrnamentImageUrl;
    if (src) {
      picture = `<div style="text-align:${align}"><img src="${escapeAttr(src)}" style="max-height:${inchesToPx(
        layout.chapterHeaderImageMaxHeight,
      )}px;max-width:80%;object-fit:contain"></div>`;
    }
  }
  const parts = [
    `<div class="inline-chapter-header" style="padding-top:${inchesToPx(layout.chapterHeaderSpaceTop)}px;padding-bottom:${inchesToPx(layout.chapterHeaderSpaceBottom)}px;padding-left:${inchesToPx(layout.chapterHeaderMarginLeft)}px;padding-right:${inchesToPx(layout.chapterHeaderMarginRight)}px;text-align:${align};">`,
  ];
  if (position === 'above-title') parts.push(picture);
  if (layout.showChapterLabel) {
    parts.push(
      '<div style="color:rgba(0,0,0,0.15);font-size:10px;text-transform:uppercase;letter-spacing:0.3em;margin-bottom:8px;">Chapter</div>',
    );
  }
  parts.push(
    `<div style="font-family:${getFontCSSForHtml(layout.chapterHeaderFontFamily)};font-size:${layout.chapterHeaderFontSize}pt;font-weight:${layout.chapterHeaderBold ? 'bold' : 'normal'};text-decoration:${textDecoration(layout)};text-align:${align};">${escapeText(title)}</div>`,
  );
  if (position === 'below-title' && picture)
    parts.push(`<div style="margin-top:16px">${picture}</div>`);
  else if (layout.showChapterTitleLine) {
    const margin =
      align === 'center' ? '16px auto 0' : align === 'right' ? '16px 0 0 auto' : '16px 0 0 0';
    parts.push(
      `<div style="width:48px;height:1px;background:rgba(0,0,0,0.15);margin:${margin}"></div>`,
    );
  }
  parts.push('</div>');
  return parts.join('');
}

// ---- Page arithmetic -----------------------------------------------------------

/** Shares the leftover pixels of a nearly full page among the gaps between its blocks. */
export function justifyGaps(
  blocks: number,
  contentHeight: number,
  tolerance: number,
  rendered: number,
): number[] {
  if (blocks < 2) return [];
  const free = contentHeight - rendered;
  const usable = contentHeight - tolerance - rendered;
  if (!(usable > 1 && free < 0.15 * contentHeight)) return [];
  const pixels = Math.floor(usable);
  const gaps = blocks - 1;
  const each = Math.floor(pixels / gaps);
  const extra = pixels - each * gaps;
  return Array.from({ length: gaps }, (_, i) => each + (i < extra ? 1 : 0));
}

/** Adds a bottom padding to a block's own element, merged into its style when it has one. */
export function padBlock(html: string, px: number): string {
  if (px <= 0) return html;
  const open = /^<([a-zA-Z][\w-]*)([^>]*)>/.exec(html);
  if (!open) return html;
  const [whole, tag, attrs] = open;
  const styled = /\sstyle="([^"]*)"/.exec(attrs);
  const newAttrs = styled
    ? attrs.replace(styled[0], ` style="${styled[1].replace(/;?\s*$/, '')};padding-bottom:${px}px"`)
    : `${attrs} style="padding-bottom:${px}px"`;
  return `<${tag}${newAttrs}>${html.slice(whole.length)}`;
}

const INLINE_TAGS = new Set([
  'a',
  'b',
  'br',
  'code',
  'em',
  'i',
  'mark',
  'small',
  's',
  'span',
  'strong',
  'sub',
  'sup',
  'u',
]);

/**
 * True when a bottom padding on the block lengthens the page by exactly that many
 * pixels: a paragraph of plain inline text, whose margins nothing inside it can
 * collapse with and whose lines no float reaches. Its padded page need not be laid
 * out again to know whether it still fits.
 */
export function paddingAddsExactly(html: string): boolean {
  const open = /^<p(?:\s+style="([^"]*)")?>/.exec(html);
  if (!open || /display|float|position|padding|margin/i.test(open[1] ?? '')) return false;
  for (const tag of html.slice(open[0].length).matchAll(/<([a-zA-Z][\w-]*)([^>]*)>/g)) {
    if (!INLINE_TAGS.has(tag[1].toLowerCase()) || /\s(?:style|class)\s*=/i.test(tag[2]))
      return false;
  }
  return true;
}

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

export interface LayoutRun {
  aborted(): boolean;
  /** True when the run has held the thread for its time slice. */
  due(): boolean;
  /** Gives the event loop a turn and starts a new time slice. */
  pause(): Promise<void>;
  /**
   * Told, before each pause, how many pages there are so far with the contents in
   * place, and how to have them: copying a long book's pages at every pause would
   * leave the page's memory to clear more often than it shows them.
   */
  progress?(pageCount: number, partial: () => PaginationResult): void;
}

const UNINTERRUPTED: LayoutRun = {
  aborted: () => false,
  due: () => false,
  pause: () => Promise.resolve(),
};

/** The whole pagination over a measurer; see `paginate` for the page's own run. */
export async function layoutPages(
  data: ExportData,
  layout: LayoutSettings,
  measurer: Measurer,
  bookTitle: string,
  run: LayoutRun = UNINTERRUPTED,
): Promise<PaginationResult> {
  const m = pageMetrics(layout);
  const H = m.contentHeight;
  const pages: PrintPage[] = [];
  const chapterPageMap: Record<string, number> = {};
  const flags = (layout.matterOutputFlags ?? {}) as Record<string, string>;
  const overrides = (layout.chapterOverrides ?? {}) as Record<string, ChapterOverride>;
  let n = 1;

  const base = (type: string, extra: Partial<PrintPage> = {}): PrintPage => ({
    type,
    chapterId: '',
    chapterTitle: '',
    pageNumber: 0,
    ...extra,
  });
  const matter = (id: string, extra: Partial<PrintPage> = {}): PrintPage => {
    const page = base(id, { chapterTitle: MATTER_PAGE_TITLES[id] ?? '', ...extra });
    if (flags[id] !== undefined) page.outputFlag = flags[id];
    return page;
  };
  const add = (page: PrintPage) => {
    page.pageNumber = n++;
    pages.push(page);
  };
  const placeRight = (page: PrintPage, blankAfter = false) => {
    if (n % 2 === 0) add(base('blank'));
    add(page);
    if (blankAfter) add(base('blank'));
  };
  const text = (key: string) => String(layout[key] ?? '').trim();
  const present = (switchKey: string, textKey: string) =>
    layout[switchKey] === true && !isBlankMatterText(layout[textKey]);

  for (const id of layout.frontMatterOrder ?? []) {
    if (id === 'cover') {
      if (layout.showCover && layout.coverImageUrl)
        placeRight(matter('cover', { coverImageUrl: layout.coverImageUrl }), true);
    } else if (id === 'half-title') {
      if (layout.showHalfTitle) placeRight(matter('half-title', { bookTitle }), true);
    } else if (id === 'title-page') {
      if (layout.showTitlePage)
        placeRight(matter('title-page', { bookTitle, authorName: layout.authorName || '' }));
    } else if (id === 'copyright') {
      if (layout.showCopyrightPage) {
        const own = !isBlankMatterText(layout.copyrightText);
        add(
          matter('copyright', {
            matterText: own
              ? text('copyrightText')
              : generatedCopyrightText(String(layout.authorName ?? ''), COPYRIGHT_LINE),
          }),
        );
      }
    } else if (FRONT_TEXT[id]) {
      const [switchKey, textKey, blankAfter] = FRONT_TEXT[id];
      if (present(switchKey, textKey)) {
        const extra: Partial<PrintPage> = { matterText: text(textKey) };
        if (id === 'epigraph') extra.authorName = String(layout.epigraphAttribution ?? '');
        placeRight(matter(id, extra), blankAfter);
      }
    }
  }
  const frontCount = pages.length;
  const frontEnd = n;

  // The contents go after the front matter once the chapters' first pages are known,
  // moving every later page on by the pages they take.
  const hasContents = () => !!layout.showTableOfContents && data.chapters.length > 0;
  const withContents = (): PaginationResult => {
    if (!hasContents()) {
      return { pages: [...pages], chapterPageMap: { ...chapterPageMap } };
    }
    const { tocPages, lead, inserted } = contentsBlock(data.chapters.length, frontEnd);
    const map: Record<string, number> = {};
    for (const id of Object.keys(chapterPageMap)) map[id] = chapterPageMap[id] + inserted;
    const entries = data.chapters
      .filter((c) => map[c.id] !== undefined)
      .map((c) => ({ title: c.title, pageNumber: map[c.id] }));
    const block: PrintPage[] = [];
    let number = frontEnd;
    if (lead) block.push({ ...base('blank'), pageNumber: number++ });
    for (let k = 0; k < tocPages; k++) {
      block.push({
        ...matter('toc', { tocEntries: entries.slice(k * 25, k * 25 + 25) }),
        pageNumber: number++,
      });
    }
    while (block.length < inserted) block.push({ ...base('blank'), pageNumber: number++ });
    const later = pages
      .slice(frontCount)
      .map((page) => ({ ...page, pageNumber: page.pageNumber + inserted }));
    return { pages: [...pages.slice(0, frontCount), ...block, ...later], chapterPageMap: map };
  };
  const breathe = async () => {
    if (run.progress) {
      const contents = hasContents() ? contentsBlock(data.chapters.length, frontEnd).inserted : 0;
      run.progress(pages.length + contents, withContents);
    }
    await run.pause();
  };

  const sep = m.separatorHeight;
  const spacer = layout.sectionSeparator !== 'none' ? `<div style="height:${sep}px"></div>` : '';
  const separatorBlock = `<div class="scene-separator" style="height:${sep}px;display:flex;align-items:center;justify-content:center;"></div>`;
  const markFirst = layout.showDropCap || layout.firstLineSmallCaps;

  for (const chapter of data.chapters) {
    if (run.aborted()) break;
    if (run.due()) await breathe();
    const o = overrides[chapter.id] ?? {};
    const chapterFields = {
      chapterId: chapter.id,
      chapterTitle: chapter.title,
      forceHidePageNumber: !!o.hidePageNumbers,
      forceHideRunningHeader: !!o.hideRunningHeaders,
    };
    if (layout.chapterHeaderOwnPage && layout.chapterStart === 'right' && n % 2 === 0) {
      add(base('blank', { chapterId: chapter.id, chapterTitle: chapter.title }));
    }
    if (!o.excludeFromTOC) chapterPageMap[chapter.id] = n;
    let header = '';
    if (layout.chapterHeaderOwnPage) {
      if (!o.hideChapterHeading)
        add(
          base('chapter-title', { ...chapterFields, chapterImageUrl: chapter.image_url ?? null }),
        );
    } else if (!o.hideChapterHeading) {
      header = inlineChapterHeaderHtml(chapter.title, layout, chapter.image_url ?? null);
    }

    const blocks: Block[] = [];
    for (const [index, scene] of chapter.scenes.entries()) {
      // A long chapter's text is cleaned and cut a scene at a time between slices.
      if (run.due()) await breathe();
      if (scene.content) blocks.push(...splitSceneBlocks(scene.content, index > 0, sanitizeHtml));
    }
    if (markFirst) {
      const first = blocks.find((b) => !b.pageBreak);
      if (first && /^<p(?=[\s>])/.test(first.html)) {
        first.html = first.html.replace(/^<p/, '<p class="chapter-first-para"');
      }
    }
    if (blocks.length === 0) continue;

    let measured = '';
    let placed: string[] = [];
    let starts: number[] = [];
    let firstPageToCome = true;
    const prefix = () => (header && firstPageToCome ? header : '');
    const contentPage = (html: string, breaks: number[], inline: boolean) => {
      const page = base('content', {
        ...chapterFields,
        htmlContent: html,
        inlineChapterHeader: inline,
      });
      if (breaks.length) page.sceneBreakIndices = breaks;
      add(page);
      firstPageToCome = false;
    };
    const startEmpty = () => {
      measured = '';
      placed = [];
      starts = [];
    };
    const finishPage = () => {
      const pre = prefix();
      if (placed.length === 0 && !pre) return;
      const assemble = (shares: number[]) =>
        pre +
        placed
          .map(
            (b, i) =>
              (starts.includes(i) && layout.sectionSeparator !== 'none' ? separatorBlock : '') +
              padBlock(b, shares[i] ?? 0),
          )
          .join('');
      let html = assemble([]);
      if (placed.length >= 2) {
        const shares = justifyGaps(placed.length, H, m.tolerance, measurer.height(html));
        if (shares.length) {
          const padded = assemble(shares);
          const exact = measurer.exactHeight?.() ?? null;
          const fits =
            exact !== null && placed.slice(0, shares.length).every(paddingAddsExactly)
              ? exact + shares.reduce((sum, px) => sum + px, 0) <= H - m.tolerance
              : !measurer.overflows(padded);
          if (fits) html = padded;
        }
      }
      contentPage(html, starts, !!pre);
      startEmpty();
    };

    if (header) {
      if (measurer.height(header) >= H) {
        contentPage(header, [], true);
      } else {
        measured = header;
      }
    }

    const queue = blocks.map((b) => ({ ...b }));
    for (let i = 0; i < queue.length; i++) {
      if (run.aborted()) break;
      if (run.due()) await breathe();
      const block = queue[i];
      if (block.pageBreak) {
        finishPage();
        continue;
      }
      if (block.sceneBreak && layout.sceneStartsNewPage && placed.length > 0) {
        finishPage();
        starts = [0];
        measured = spacer;
        block.sceneBreak = false;
      }
      const breakHere = block.sceneBreak && placed.length > 0;
      const trial = measured + (breakHere ? spacer : '') + block.html;
      if (!measurer.overflows(trial)) {
        if (breakHere) starts.push(placed.length);
        placed.push(block.html);
        measured = trial;
        continue;
      }
      if (placed.length > 0) {
        const above = measured + (breakHere ? spacer : '');
        // Read while the box still holds the trial, before the free height is measured.
        const guess = guessWordCut(measurer, block.html, H, above);
        const free = H - measurer.height(measured);
        if (free >= m.lineHeight) {
          const { first, rest } = splitBlockAtWord(measurer, block.html, H, above, guess);
          if (first) {
            if (breakHere) starts.push(placed.length);
            placed.push(first);
          }
          finishPage();
          if (rest !== null) {
            queue[i] = { html: rest, sceneBreak: false, pageBreak: false };
            i--;
          }
        } else {
          finishPage();
          i--;
        }
        continue;
      }
      // An empty page: the block goes below the heading (and separator) or is cut.
      const pre = prefix();
      const lead = starts.includes(0) ? spacer : '';
      const guess = guessWordCut(measurer, block.html, H, pre + lead);
      const { first, rest } = splitBlockAtWord(measurer, block.html, H, pre + lead, guess);
      if (first) {
        const sepHtml =
          starts.includes(0) && layout.sectionSeparator !== 'none' ? separatorBlock : '';
        contentPage(pre + sepHtml + first, starts.includes(0) ? [0] : [], !!pre);
        startEmpty();
        if (rest !== null) {
          queue[i] = { html: rest, sceneBreak: false, pageBreak: false };
          i--;
        }
      } else if (pre) {
        // Not one word fits below the heading: the heading takes a page of its own.
        contentPage(pre, [], true);
        startEmpty();
        i--;
      } else if (lead) {
        starts = [];
        measured = '';
        i--;
      } else {
        contentPage(block.html, [], false);
        startEmpty();
      }
    }
    finishPage();
  }

  for (const id of layout.backMatterOrder ?? []) {
    const entry = BACK_TEXT[id];
    if (entry && present(entry[0], entry[1]))
      placeRight(matter(id, { matterText: text(entry[1]) }));
  }

  return withContents();
}

const FONT_WAIT_MS = 3000;

export const PAGINATE_MEASURE = 'vesprel:paginate';

/** Waits for the book's fonts and the document's, but never longer than a few seconds. */
async function fontsReady(families: string[]): Promise<void> {
  const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  const loaded = loadBookFonts(families).then(() => fonts.ready);
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    await Promise.race([loaded, new Promise((r) => (timer = setTimeout(r, FONT_WAIT_MS)))]);
  } catch {
    // Fallback faces are measured instead.
  } finally {
    clearTimeout(timer);
  }
}

// How long the paginator holds the page's thread before it lets input and drawing
// in. The block under way when it runs out is finished first, and a loaded machine
// stretches both, so it sits well below what an author notices as a stall.
const SLICE_MS = 20;

/**
 * A turn of the event loop behind every task already waiting: the page's renders,
 * the layout's save timer, input. The scheduler's own yield would come back ahead
 * of them, so they would wait for the whole run; a timer would lose a few
 * milliseconds to clamping at each turn; a message does neither.
 */
function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export async function paginate(
  data: ExportData,
  layout: LayoutSettings,
  signal: AbortSignal,
  bookTitle: string,
  onProgress?: (pageCount: number, partial: () => PaginationResult) => void,
): Promise<PaginationResult> {
  const started = performance.now();
  const measurer = createDomMeasurer(layout);
  try {
    ensureGoogleFont(layout.fontFamily);
    ensureGoogleFont(layout.chapterHeaderFontFamily);
    await fontsReady([layout.fontFamily, layout.chapterHeaderFontFamily]);
    let sliceStart = performance.now();
    const result = await layoutPages(data, layout, measurer, bookTitle || 'Untitled', {
      aborted: () => signal.aborted,
      due: () => performance.now() - sliceStart >= SLICE_MS,
      pause: async () => {
        await yieldToPage();
        sliceStart = performance.now();
      },
      progress: onProgress,
    });
    // A named span on the page's timeline, so a benchmark reads the run's length.
    if (!signal.aborted) performance.measure(PAGINATE_MEASURE, { start: started });
    return result;
  } finally {
    measurer.dispose();
  }
}
