// The EPUB export: a style sheet from the layout, one section per shown matter
// page and per chapter, artwork drawn as pictures and uploaded images embedded.
import type { ExportData } from '../shell/records';
import { packageEpub, type EpubSection } from './epubPackager';
import {
  escapeHtml,
  imageUrlToDataUrl,
  matterHtmlOrEscaped,
  ornamentImageHtml,
  sanitizeFileName,
  saveBytesToFile,
  separatorImageHtml,
} from './exportUtils';
import { epubFonts } from './epubFonts';
import { timedStep, timedStepSync } from './exportTimeline';
import { getFontCSSForHtml } from './fonts';
import { getChapterOrnament, type LayoutSettings } from './layout';
import { dropXmlInvalidCharacters } from './xmlText';
import {
  BACK_TEXT_PAGES,
  FRONT_TEXT_PAGES,
  authorOf,
  exportCopyrightText,
  isPresent,
  pageBreakBlock,
  textOf,
} from './matter';

/** The e-book's style sheet, built from the layout, opening with the fonts' rules. */
export function buildEpubCss(layout: LayoutSettings, fontFaceRules = ''): string {
  const s = Math.round(layout.fontSize * 0.5);
  const chapterStack = getFontCSSForHtml(String(layout.chapterHeaderFontFamily));
  const bodyStack = getFontCSSForHtml(String(layout.fontFamily));
  const align = String(layout.chapterHeaderOrnamentAlign || 'center');
  const margins = `${layout.marginTop}in ${layout.marginOuter}in ${layout.marginBottom}in ${
    layout.marginInner + layout.bindingGutter
  }in`;
  const decorations = [
    layout.chapterHeaderUnderline ? 'underline' : '',
    layout.chapterHeaderStrikethrough ? 'line-through' : '',
  ].filter(Boolean);
  const lines: string[] = fontFaceRules ? [fontFaceRules] : [];

  lines.push(
    `@page { margin: ${margins}; }`,
    `body { font-family: ${bodyStack}; font-size: ${layout.fontSize}pt; line-height: ${layout.lineHeight}; text-align: ${layout.textAlign}; color: #2D2A26; margin: ${margins}; padding: 0; }`,
    `p { margin: 0 0 ${s}px 0; text-align: ${layout.textAlign} !important; }`,
    'p + p { text-indent: 1.5em; }',
    `h1 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 2)}pt; margin: ${2 * s}px 0 ${s}px 0; }`,
    `h2 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 1.5)}pt; margin: ${2 * s}px 0 ${s}px 0; }`,
    `h3 { font-weight: bold; font-size: ${Math.round(layout.fontSize * 1.25)}pt; margin: ${2 * s}px 0 ${s}px 0; }`,
    'strong, b { font-weight: bold; }',
    'em, i { font-style: italic; }',
    'u { text-decoration: underline; }',
    's, del, strike { text-decoration: line-through; }',
    `ul { list-style-type: disc; padding-left: 1.5em; margin: 0 0 ${s}px 0; }`,
    `ol { list-style-type: decimal; padding-left: 1.5em; margin: 0 0 ${s}px 0; }`,
    `li { margin: 0 0 ${Math.round(s * 0.25)}px 0; }`,
    `blockquote { border-left: 2px solid rgba(0,0,0,0.15); padding-left: 1em; font-style: italic; margin: ${s}px 0; }`,
    `.chapter-header { text-align: ${align}; margin-bottom: 2em; }`,
    '.chapter-label { color: rgba(0,0,0,0.15); font-size: 10px; text-transform: uppercase; letter-spacing: 0.3em; margin-bottom: 8px; }',
    `.chapter-title { font-family: ${chapterStack}; font-size: ${layout.chapterHeaderFontSize}pt; font-weight: ${
      layout.chapterHeaderBold ? 'bold' : 'normal'
    }; text-decoration: ${decorations.length > 0 ? decorations.join(' ') : 'none'}; }`,
    `.scene-separator { text-align: center; margin: ${Math.round(layout.sectionSeparatorSpacing * 96)}px 0; color: rgba(0,0,0,0.3); }`,
    `.title-ornament { max-width: 80%; margin: ${
      align === 'right' ? '0 0 0 auto' : align === 'left' ? '0' : '0 auto'
    }; color: rgba(0,0,0,0.6); }`,
  );
  if (layout.showDropCap) {
    lines.push(
      `p.chapter-first-para::first-letter { float: left; font-size: ${Math.round(
        layout.fontSize * layout.lineHeight * layout.dropCapLines,
      )}pt; line-height: 1; padding-right: 0.1em; font-weight: bold; }`,
    );
  }
  if (layout.firstLineSmallCaps) {
    lines.push(
      'p.chapter-first-para::first-line { font-variant: small-caps; letter-spacing: 0.05em; }',
    );
  }
  lines.push(
    `.matter-title { font-family: ${chapterStack}; font-size: ${layout.chapterHeaderFontSize}pt; font-weight: bold; text-align: center; margin-bottom: 2em; }`,
    '.dedication-text { font-style: italic; text-align: center; max-width: 70%; margin: 3em auto; }',
    `.copyright-text { font-size: ${Math.min(layout.fontSize - 2, 8)}pt; line-height: 1.4; color: rgba(0,0,0,0.5); }`,
    '.page-break { page-break-after: always; break-after: page; }',
  );
  return lines.join('\n');
}

const uploadedImageSource = /<img\b[^>]*?\ssrc="(\/asset\/[^"]+)"/g;

const hasArtwork = (value: string) => value !== 'none' && value !== 'custom-image';

/** Pictures and embedded images, prepared together before any section is built. */
export async function buildImageMap(
  data: ExportData,
  layout: LayoutSettings,
): Promise<Map<string, string>> {
  const jobs: Promise<[string, string]>[] = [];
  const ornament = String(layout.chapterHeaderOrnament);
  const separator = String(layout.sectionSeparator);
  if (hasArtwork(ornament)) {
    jobs.push(ornamentImageHtml(ornament).then((html) => [`ornament:${ornament}`, html]));
  }
  if (hasArtwork(separator)) {
    jobs.push(separatorImageHtml(separator).then((html) => [`separator:${separator}`, html]));
  }
  const addresses = new Set<string>();
  if (ornament === 'custom-image') {
    if (layout.chapterHeaderOrnamentImageUrl) addresses.add(layout.chapterHeaderOrnamentImageUrl);
    for (const chapter of data.chapters) if (chapter.image_url) addresses.add(chapter.image_url);
  }
  if (separator === 'custom-image' && layout.sectionSeparatorImageUrl) {
    addresses.add(layout.sectionSeparatorImageUrl);
  }
  // Images uploaded into scene text travel in the e-book too; other addresses
  // are never fetched.
  for (const chapter of data.chapters) {
    for (const scene of chapter.scenes) {
      for (const match of scene.content?.matchAll(uploadedImageSource) ?? []) {
        addresses.add(match[1]);
      }
    }
  }
  for (const address of addresses) {
    jobs.push(imageUrlToDataUrl(address).then((url) => [address, url]));
  }
  return new Map(await Promise.all(jobs));
}

function firstParagraphMarked(html: string): string {
  return html.replace(/^(\s*)<p(\s[^>]*)?>/, (_whole, space: string, attrs: string | undefined) => {
    const rest = attrs ?? '';
    const classAttr = /\sclass="([^"]*)"/.exec(rest);
    if (classAttr) {
      return `${space}<p${rest.replace(classAttr[0], ` class="${classAttr[1]} chapter-first-para"`)}>`;
    }
    return `${space}<p class="chapter-first-para"${rest}>`;
  });
}

function sceneHtml(content: string): string {
  return content.replace(pageBreakBlock, '<div class="page-break"></div>');
}

// A reader's table of contents links each section by its title, and the EPUB
// rules refuse an empty link or an empty document title: a blank title (or one
// of characters the file cannot hold) is named instead.
function hasText(title: string): boolean {
  return dropXmlInvalidCharacters(title).trim() !== '';
}

/** The e-book's sections, front matter, chapters and back matter, in order. */
export function buildEpubSections(
  data: ExportData,
  layout: LayoutSettings,
  images: Map<string, string>,
): EpubSection[] {
  const shown = (id: string, switchKey: string, textKey?: string) =>
    layout[switchKey] === true &&
    (textKey === undefined || isPresent(layout, switchKey, textKey)) &&
    layout.matterOutputFlags?.[id] !== 'print-only';
  const image = (address: string) => images.get(address) ?? address;
  const title = escapeHtml(data.book.title);
  const author = authorOf(layout);
  const sections: EpubSection[] = [];

  if (shown('half-title', 'showHalfTitle')) {
    sections.push({
      title: 'Half Title',
      html: `<div style="text-align:center;margin-top:40%"><div class="matter-title" style="font-weight:normal">${title}</div></div>`,
    });
  }
  if (shown('title-page', 'showTitlePage')) {
    const byline =
      author !== ''
        ? `<p style="color:rgba(0,0,0,0.6);margin-top:1em">${escapeHtml(author)}</p>`
        : '';
    sections.push({
      title: 'Title Page',
      html: `<div style="text-align:center;margin-top:30%"><div class="matter-title">${title}</div>${byline}</div>`,
    });
  }
  if (shown('copyright', 'showCopyrightPage')) {
    sections.push({
      title: 'Copyright',
      html: `<div class="copyright-text" style="white-space:pre-line">${matterHtmlOrEscaped(
        exportCopyrightText(layout).text,
      )}</div>`,
    });
  }
  if (shown('dedication', 'showDedicationPage', 'dedicationText')) {
    sections.push({
      title: 'Dedication',
      html: `<div class="dedication-text">${matterHtmlOrEscaped(textOf(layout, 'dedicationText'))}</div>`,
    });
  }
  if (shown('epigraph', 'showEpigraphPage', 'epigraphText')) {
    const attribution = textOf(layout, 'epigraphAttribution');
    sections.push({
      title: 'Epigraph',
      html:
        `<div class="dedication-text">${matterHtmlOrEscaped(textOf(layout, 'epigraphText'))}</div>` +
        (attribution !== ''
          ? `<p style="text-align:center;font-size:${layout.fontSize - 1}pt;color:rgba(0,0,0,0.5)">— ${escapeHtml(attribution)}</p>`
          : ''),
    });
  }
  for (const page of FRONT_TEXT_PAGES) {
    if (!shown(page.id, page.switchKey, page.textKey)) continue;
    sections.push({
      title: page.label,
      html: `<div class="matter-title">${page.label}</div>${matterHtmlOrEscaped(textOf(layout, page.textKey))}`,
    });
  }
  if (shown('toc', 'showTableOfContents')) {
    sections.push({
      title: 'Contents',
      html:
        '<div class="matter-title">Contents</div>' +
        data.chapters.map((c) => `<p>${escapeHtml(c.title)}</p>`).join(''),
    });
  }

  const ornament = String(layout.chapterHeaderOrnament);
  const separator = String(layout.sectionSeparator);
  const position = String(layout.chapterHeaderImagePosition);
  const imageHeight = Math.round(layout.chapterHeaderImageMaxHeight * 96);
  const separatorHeight = Math.round(layout.sectionSeparatorHeight * 96);
  const marksFirstParagraph = layout.showDropCap === true || layout.firstLineSmallCaps === true;

  for (const [index, chapter] of data.chapters.entries()) {
    const parts: string[] = ['<div class="chapter-header">'];
    let picture: string | null = null;
    let preset = false;
    if (getChapterOrnament(ornament)) {
      picture = images.get(`ornament:${ornament}`) ?? '';
      preset = true;
    } else if (ornament === 'custom-image') {
      picture = chapter.image_url || layout.chapterHeaderOrnamentImageUrl || null;
    }
    const pictureBlock = (margin: string) =>
      preset
        ? `<div class="title-ornament" style="${margin}:16px">${picture}</div>`
        : `<div style="text-align:center;${margin}:16px"><img src="${escapeHtml(
            image(picture ?? ''),
          )}" alt="" style="max-height:${imageHeight}px;max-width:80%" /></div>`;
    if (picture !== null && position === 'above-title') parts.push(pictureBlock('margin-bottom'));
    if (layout.showChapterLabel) parts.push('<div class="chapter-label">Chapter</div>');
    parts.push(`<div class="chapter-title">${escapeHtml(chapter.title)}</div>`);
    if (picture !== null && position === 'below-title') {
      parts.push(pictureBlock('margin-top'));
    } else if (picture === null && layout.showChapterTitleLine) {
      parts.push(
        '<div style="width:48px;height:1px;background:rgba(0,0,0,0.15);margin:16px auto 0"></div>',
      );
    }
    parts.push('</div>');

    let firstMarked = false;
    chapter.scenes.forEach((scene, index) => {
      if (index > 0 && separator !== 'none') {
        if (separator === 'custom-image' && layout.sectionSeparatorImageUrl) {
          parts.push(
            `<div class="scene-separator"><img src="${escapeHtml(
              image(layout.sectionSeparatorImageUrl),
            )}" alt="" style="max-width:60%;max-height:${separatorHeight}px" /></div>`,
          );
        } else {
          parts.push(
            `<div class="scene-separator">${images.get(`separator:${separator}`) ?? ''}</div>`,
          );
        }
      }
      if (!scene.content) return;
      let html = sceneHtml(scene.content);
      if (marksFirstParagraph && !firstMarked && html.trim() !== '') {
        firstMarked = true;
        html = firstParagraphMarked(html);
      }
      parts.push(html);
    });
    sections.push({
      title: hasText(chapter.title) ? chapter.title : `Chapter ${index + 1}`,
      html: parts.join(''),
    });
  }

  for (const page of BACK_TEXT_PAGES) {
    if (!shown(page.id, page.switchKey, page.textKey)) continue;
    sections.push({
      title: page.label,
      html: `<div class="matter-title">${page.label}</div>${matterHtmlOrEscaped(textOf(layout, page.textKey))}`,
    });
  }
  return sections;
}

/** The EPUB file's bytes. */
export async function buildEpub(data: ExportData, layout: LayoutSettings): Promise<Uint8Array> {
  // The font files are read while the sections are sanitised.
  const fonts = timedStep('fonts', () => epubFonts(layout));
  const images = await timedStep('images', () => buildImageMap(data, layout));
  return packageEpub({
    title: hasText(data.book.title) ? data.book.title : 'Untitled',
    author: authorOf(layout) || 'Vesprel Export',
    ...(data.book.description ? { description: data.book.description } : {}),
    css: fonts.then((f) => buildEpubCss(layout, f.css)),
    fonts: fonts.then((f) => f.files),
    images,
    appendSectionTitles: false,
    sections: timedStepSync('sections', () => buildEpubSections(data, layout, images)),
  });
}

export async function exportEpub(data: ExportData, layout: LayoutSettings): Promise<boolean> {
  const bytes = await buildEpub(data, layout);
  return timedStep('write', () =>
    saveBytesToFile(bytes, `${sanitizeFileName(data.book.title)}.epub`),
  );
}
