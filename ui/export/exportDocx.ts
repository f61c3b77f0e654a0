// The DOCX export: one section for the front matter, one per chapter, one for the
// back matter. The document is first described as plain paragraph records (so the
// rules read and test without the writer), then handed to the DOCX writer, which
// is loaded on first use.
import type { ExportData } from '../shell/records';
import {
  bareTextParagraphs,
  htmlToPlainText,
  sanitizeFileName,
  saveBlobToFile,
  separatorGlyph,
} from './exportUtils';
import { dropXmlInvalidCharacters } from './xmlText';
import type { LayoutSettings } from './layout';
import {
  BACK_TEXT_PAGES,
  FRONT_TEXT_PAGES,
  authorOf,
  exportCopyrightText,
  isPresent,
  textOf,
} from './matter';

type DocxModule = typeof import('docx');

export type DocxAlignment = 'left' | 'center' | 'right' | 'justify';

export interface DocxRunSpec {
  text?: string;
  /** Line breaks before the text, within its paragraph. */
  lineBreaks?: number;
  /** The run shows the current page number instead of text. */
  pageNumber?: boolean;
  bold?: boolean;
  italics?: boolean;
  underline?: boolean;
  strike?: boolean;
  font?: string;
  size?: number;
  color?: string;
  allCaps?: boolean;
}

export interface DocxParagraphSpec {
  /** A paragraph whose only child is a page break. */
  pageBreak?: boolean;
  alignment?: DocxAlignment;
  heading?: 1 | 2 | 3;
  indentLeft?: number;
  spacing?: { before?: number; after?: number; line?: number };
  runs: DocxRunSpec[];
}

export interface DocxSectionSpec {
  type?: 'nextPage' | 'oddPage';
  header: DocxParagraphSpec[];
  footer: DocxParagraphSpec[];
  children: DocxParagraphSpec[];
}

export interface DocxDocumentSpec {
  page: {
    width: number;
    height: number;
    margin: { top: number; bottom: number; left: number; right: number; gutter: number };
  };
  sections: DocxSectionSpec[];
}

const twips = (inches: number) => Math.round(inches * 1440);
const pageBreak = (): DocxParagraphSpec => ({ pageBreak: true, runs: [] });

/**
 * A matter text's lines as runs of one paragraph, each line after the first on a
 * line of its own: a dedication of two paragraphs read as one line in the file.
 */
function lineRuns(text: string, style: Omit<DocxRunSpec, 'text' | 'lineBreaks'>): DocxRunSpec[] {
  const runs: DocxRunSpec[] = [];
  let breaks = 0;
  text.split('\n').forEach((line, i) => {
    if (i > 0) breaks += 1;
    if (line === '') return;
    runs.push({
      text: line,
      ...(runs.length > 0 && breaks > 0 ? { lineBreaks: breaks } : {}),
      ...style,
    });
    breaks = 0;
  });
  return runs;
}

/**
 * The paragraphs of one scene's HTML: each top-level element with text becomes one
 * paragraph of formatted runs (a list or a callout box becomes one paragraph).
 * Text outside any element (a scene stored as plain text) gives the paragraphs
 * the print preview shows for it; it was left out, and its words lost.
 */
export function docxParagraphsFromHtml(
  html: string,
  font: string,
  size: number,
  lineHeight: number,
  textAlign: string,
): DocxParagraphSpec[] {
  const container = document.createElement('template');
  container.innerHTML = html;
  const paragraphs: DocxParagraphSpec[] = [];
  const bodyParagraph = (runs: DocxRunSpec[], tag = 'p'): DocxParagraphSpec => {
    const heading = tag === 'h1' ? 1 : tag === 'h2' ? 2 : tag === 'h3' ? 3 : undefined;
    return {
      alignment: textAlign === 'justify' ? 'justify' : 'left',
      ...(heading ? { heading } : {}),
      ...(tag === 'blockquote' ? { indentLeft: 720 } : {}),
      spacing: { after: Math.round(size * 5), line: Math.round(lineHeight * 240) },
      runs,
    };
  };
  for (const node of Array.from(container.content.childNodes)) {
    if (node.nodeType === Node.TEXT_NODE) {
      for (const text of bareTextParagraphs(node.textContent ?? '')) {
        paragraphs.push(bodyParagraph([{ text, ...plainRun, font, size }]));
      }
      continue;
    }
    if (node.nodeType !== Node.ELEMENT_NODE) continue;
    const element = node as Element;
    if (element.classList.contains('scene-separator')) continue;
    if (element.classList.contains('inline-chapter-header')) continue;
    if (element.hasAttribute('data-page-break')) {
      paragraphs.push(pageBreak());
      continue;
    }
    const runs: DocxRunSpec[] = [];
    collectRuns(element, plainRun, { runs, breaks: 0, top: element }, { font, size });
    if (runs.length === 0) continue;
    paragraphs.push(bodyParagraph(runs, element.tagName.toLowerCase()));
  }
  return paragraphs;
}

interface RunFlags {
  bold: boolean;
  italics: boolean;
  underline: boolean;
  strike: boolean;
}

const plainRun: RunFlags = { bold: false, italics: false, underline: false, strike: false };

/** The runs of one paragraph, and the line breaks still owed before the next text. */
interface RunCollection {
  runs: DocxRunSpec[];
  breaks: number;
  top: Element;
}

// Blocks inside a paragraph's element: the items of a list, the paragraphs of a
// callout or a quote. Each starts a line of its own, as a line break does, or
// their words would run together ("one" and "two" read as "onetwo").
const innerBlocks = new Set(['p', 'div', 'li', 'ul', 'ol', 'blockquote', 'h1', 'h2', 'h3', 'pre']);

function collectRuns(
  node: Node,
  inherited: RunFlags,
  into: RunCollection,
  base: { font: string; size: number },
): void {
  if (node.nodeType === Node.TEXT_NODE) {
    const text = node.textContent ?? '';
    // In preformatted text a line feed is a line of its own; elsewhere it is a space.
    const lines = node.parentElement?.closest('pre') ? text.split('\n') : [text];
    lines.forEach((line, i) => {
      if (i > 0) into.breaks += 1;
      if (line === '') return;
      const lineBreaks = into.runs.length > 0 ? into.breaks : 0;
      into.runs.push({
        text: line,
        ...(lineBreaks > 0 ? { lineBreaks } : {}),
        ...inherited,
        ...base,
      });
      into.breaks = 0;
    });
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const tag = (node as Element).tagName.toLowerCase();
  if (tag === 'br') {
    into.breaks += 1;
    return;
  }
  const block = node !== into.top && innerBlocks.has(tag);
  if (block) into.breaks = Math.max(into.breaks, 1);
  const flags: RunFlags = {
    bold: inherited.bold || tag === 'strong' || tag === 'b',
    italics: inherited.italics || tag === 'em' || tag === 'i',
    underline: inherited.underline || tag === 'u',
    strike: inherited.strike || tag === 's' || tag === 'del' || tag === 'strike',
  };
  for (const child of Array.from(node.childNodes)) collectRuns(child, flags, into, base);
  if (block) into.breaks = Math.max(into.breaks, 1);
}

function headingAlignment(layout: LayoutSettings): DocxAlignment {
  const align = layout.chapterHeaderOrnamentAlign;
  return align === 'left' ? 'left' : align === 'right' ? 'right' : 'center';
}

function linesOf(text: string): string[] {
  return text.split('\n');
}

/** The whole document as paragraph records, following the layout. */
export function buildDocxSpec(data: ExportData, layout: LayoutSettings): DocxDocumentSpec {
  const bodyFont = String(layout.fontFamily);
  const bodySize = layout.fontSize * 2;
  const chapterFont = String(layout.chapterHeaderFontFamily);
  const chapterSize = layout.chapterHeaderFontSize * 2;
  const body = { font: bodyFont, size: bodySize };
  const title = data.book.title;
  const author = authorOf(layout);

  const front: DocxParagraphSpec[] = [];
  if (layout.showHalfTitle) {
    front.push(
      {
        alignment: 'center',
        spacing: { before: 4320 },
        runs: [
          {
            text: title,
            font: chapterFont,
            size: Math.round(layout.chapterHeaderFontSize * 1.2) * 2,
          },
        ],
      },
      pageBreak(),
    );
  }
  if (layout.showTitlePage) {
    front.push({
      alignment: 'center',
      spacing: { before: 3600 },
      runs: [
        {
          text: title,
          bold: true,
          font: chapterFont,
          size: Math.round(layout.chapterHeaderFontSize * 1.5) * 2,
        },
      ],
    });
    if (author !== '') {
      front.push({
        alignment: 'center',
        spacing: { before: 480 },
        runs: [{ text: author, ...body, color: '666666' }],
      });
    }
    front.push(pageBreak());
  }
  if (layout.showCopyrightPage) {
    const copyright = exportCopyrightText(layout);
    const text = copyright.generated ? copyright.text : htmlToPlainText(copyright.text);
    const size = Math.min(layout.fontSize - 2, 8) * 2;
    for (const line of linesOf(text)) {
      front.push({
        alignment: 'left',
        runs: [{ text: line, font: bodyFont, size, color: '666666' }],
      });
    }
    front.push(pageBreak());
  }
  if (isPresent(layout, 'showDedicationPage', 'dedicationText')) {
    front.push(
      {
        alignment: 'center',
        spacing: { before: 4320 },
        runs: lineRuns(htmlToPlainText(textOf(layout, 'dedicationText')), {
          italics: true,
          ...body,
        }),
      },
      pageBreak(),
    );
  }
  if (isPresent(layout, 'showEpigraphPage', 'epigraphText')) {
    front.push({
      alignment: 'center',
      spacing: { before: 4320 },
      runs: lineRuns(htmlToPlainText(textOf(layout, 'epigraphText')), { italics: true, ...body }),
    });
    const attribution = textOf(layout, 'epigraphAttribution');
    if (attribution !== '') {
      front.push({
        alignment: 'center',
        spacing: { before: 240 },
        runs: [
          {
            text: `— ${attribution}`,
            font: bodyFont,
            size: (layout.fontSize - 1) * 2,
            color: '999999',
          },
        ],
      });
    }
    front.push(pageBreak());
  }
  const matterHeading = (label: string): DocxParagraphSpec => ({
    alignment: 'center',
    spacing: { before: 2880, after: 480 },
    runs: [{ text: label, bold: true, font: chapterFont, size: chapterSize }],
  });
  const matterLines = (text: string): DocxParagraphSpec[] =>
    linesOf(htmlToPlainText(text)).map((line) => ({
      spacing: { after: 120 },
      runs: [{ text: line, ...body }],
    }));
  for (const page of FRONT_TEXT_PAGES) {
    if (!isPresent(layout, page.switchKey, page.textKey)) continue;
    front.push(
      matterHeading(page.label),
      ...matterLines(textOf(layout, page.textKey)),
      pageBreak(),
    );
  }
  if (layout.showTableOfContents) {
    front.push({
      alignment: 'center',
      spacing: { after: 480 },
      runs: [{ text: 'Contents', bold: true, font: chapterFont, size: chapterSize }],
    });
    for (const chapter of data.chapters) {
      front.push({ spacing: { after: 120 }, runs: [{ text: chapter.title, ...body }] });
    }
    front.push(pageBreak());
  }

  const sections: DocxSectionSpec[] = [];
  if (front.length > 0) sections.push({ header: [], footer: [], children: front });

  const align = headingAlignment(layout);
  data.chapters.forEach((chapter, index) => {
    const children: DocxParagraphSpec[] = [];
    if (layout.showChapterLabel) {
      children.push({
        alignment: align,
        spacing: { before: twips(layout.chapterHeaderSpaceTop) },
        runs: [{ text: 'Chapter', font: chapterFont, size: 18, color: 'CCCCCC', allCaps: true }],
      });
    }
    children.push({
      alignment: align,
      spacing: {
        before: layout.showChapterLabel ? 160 : twips(layout.chapterHeaderSpaceTop),
        after: twips(layout.chapterHeaderSpaceBottom),
      },
      runs: [
        {
          text: chapter.title,
          bold: layout.chapterHeaderBold === true,
          underline: layout.chapterHeaderUnderline === true,
          strike: layout.chapterHeaderStrikethrough === true,
          font: chapterFont,
          size: chapterSize,
        },
      ],
    });
    if (layout.chapterHeaderOwnPage) children.push(pageBreak());
    chapter.scenes.forEach((scene, sceneIndex) => {
      if (!scene.content) return;
      if (sceneIndex > 0) {
        if (layout.sceneStartsNewPage) children.push(pageBreak());
        if (layout.sectionSeparator !== 'none') {
          const spacing = twips(layout.sectionSeparatorSpacing);
          children.push({
            alignment: 'center',
            spacing: { before: spacing, after: spacing },
            runs: [{ text: separatorGlyph(layout.sectionSeparator), ...body, color: '999999' }],
          });
        }
      }
      children.push(
        ...docxParagraphsFromHtml(
          scene.content,
          bodyFont,
          bodySize,
          layout.lineHeight,
          String(layout.textAlign),
        ),
      );
    });

    const header: DocxParagraphSpec[] = [];
    const footer: DocxParagraphSpec[] = [];
    if (layout.showRunningHeaders) {
      header.push({
        alignment: 'center',
        runs: [
          {
            text: chapter.title.toUpperCase(),
            font: String(layout.runningHeaderFontFamily || bodyFont),
            size: layout.runningHeaderFontSize * 2,
            color: '999999',
          },
        ],
      });
    }
    if (layout.showPageNumbers) {
      const number: DocxParagraphSpec = {
        alignment: layout.pageNumberPosition === 'bottom-center' ? 'center' : 'right',
        runs: [
          {
            pageNumber: true,
            font: String(layout.pageNumberFontFamily || bodyFont),
            size: layout.pageNumberFontSize * 2,
            color: '999999',
          },
        ],
      };
      (layout.pageNumberPosition === 'top-outer' ? header : footer).push(number);
    }
    const first = index === 0 && front.length === 0;
    sections.push({
      ...(first ? {} : { type: layout.chapterStart === 'right' ? 'oddPage' : 'nextPage' }),
      header,
      footer,
      children,
    });
  });

  const back: DocxParagraphSpec[] = [];
  for (const page of BACK_TEXT_PAGES) {
    if (!isPresent(layout, page.switchKey, page.textKey)) continue;
    if (back.length > 0) back.push(pageBreak());
    back.push(matterHeading(page.label), ...matterLines(textOf(layout, page.textKey)));
  }
  if (back.length > 0) sections.push({ type: 'nextPage', header: [], footer: [], children: back });

  return {
    page: {
      width: twips(layout.pageWidth),
      height: twips(layout.pageHeight),
      margin: {
        top: twips(layout.marginTop),
        bottom: twips(layout.marginBottom),
        left: twips(layout.marginInner + layout.bindingGutter),
        right: twips(layout.marginOuter),
        gutter: 0,
      },
    },
    sections,
  };
}

function toParagraph(docx: DocxModule, spec: DocxParagraphSpec) {
  if (spec.pageBreak) return new docx.Paragraph({ children: [new docx.PageBreak()] });
  const alignments = {
    left: docx.AlignmentType.LEFT,
    center: docx.AlignmentType.CENTER,
    right: docx.AlignmentType.RIGHT,
    justify: docx.AlignmentType.JUSTIFIED,
  } as const;
  const headings = {
    1: docx.HeadingLevel.HEADING_1,
    2: docx.HeadingLevel.HEADING_2,
    3: docx.HeadingLevel.HEADING_3,
  } as const;
  return new docx.Paragraph({
    ...(spec.alignment ? { alignment: alignments[spec.alignment] } : {}),
    ...(spec.heading ? { heading: headings[spec.heading] } : {}),
    ...(spec.indentLeft !== undefined ? { indent: { left: spec.indentLeft } } : {}),
    ...(spec.spacing ? { spacing: spec.spacing } : {}),
    children: spec.runs.map(
      (run) =>
        new docx.TextRun({
          ...(run.pageNumber
            ? { children: [docx.PageNumber.CURRENT] }
            : { text: dropXmlInvalidCharacters(run.text ?? '') }),
          ...(run.lineBreaks ? { break: run.lineBreaks } : {}),
          ...(run.bold ? { bold: true } : {}),
          ...(run.italics ? { italics: true } : {}),
          ...(run.underline ? { underline: { type: docx.UnderlineType.SINGLE } } : {}),
          ...(run.strike ? { strike: true } : {}),
          ...(run.allCaps ? { allCaps: true } : {}),
          ...(run.font ? { font: dropXmlInvalidCharacters(run.font) } : {}),
          ...(run.size !== undefined ? { size: run.size } : {}),
          ...(run.color ? { color: run.color } : {}),
        }),
    ),
  });
}

// The writer has no switch for mirrored margins, a document-wide setting; it is
// added to the packed settings part at its place in the schema's order (after
// displayBackgroundShape, before everything else the writer emits there).
async function addMirrorMargins(bytes: Uint8Array): Promise<Uint8Array> {
  const { default: JSZip } = await import('jszip');
  const zip = await JSZip.loadAsync(bytes);
  const settings = zip.file('word/settings.xml');
  if (!settings) return bytes;
  const xml = await settings.async('string');
  const patched = xml.includes('<w:displayBackgroundShape/>')
    ? xml.replace('<w:displayBackgroundShape/>', '<w:displayBackgroundShape/><w:mirrorMargins/>')
    : xml.replace(/(<w:settings\b[^>]*>)/, '$1<w:mirrorMargins/>');
  zip.file('word/settings.xml', patched);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** The DOCX file's bytes. */
export async function buildDocx(data: ExportData, layout: LayoutSettings): Promise<Uint8Array> {
  const spec = buildDocxSpec(data, layout);
  const docx = await import('docx');
  const page = {
    size: { width: spec.page.width, height: spec.page.height },
    margin: spec.page.margin,
  };
  // A section without a header or footer of its own would inherit the previous
  // section's (the last chapter's running head on the back matter), so one that
  // follows a section with one gets an explicit empty one.
  let headerSeen = false;
  let footerSeen = false;
  const sections = spec.sections.map((section) => {
    const header =
      section.header.length > 0 || headerSeen
        ? new docx.Header({
            children:
              section.header.length > 0
                ? section.header.map((p) => toParagraph(docx, p))
                : [new docx.Paragraph({})],
          })
        : undefined;
    const footer =
      section.footer.length > 0 || footerSeen
        ? new docx.Footer({
            children:
              section.footer.length > 0
                ? section.footer.map((p) => toParagraph(docx, p))
                : [new docx.Paragraph({})],
          })
        : undefined;
    headerSeen ||= section.header.length > 0;
    footerSeen ||= section.footer.length > 0;
    return {
      properties: {
        ...(section.type
          ? {
              type:
                section.type === 'oddPage' ? docx.SectionType.ODD_PAGE : docx.SectionType.NEXT_PAGE,
            }
          : {}),
        page,
      },
      ...(header ? { headers: { default: header } } : {}),
      ...(footer ? { footers: { default: footer } } : {}),
      children: section.children.map((p) => toParagraph(docx, p)),
    };
  });
  const document = new docx.Document({
    title: dropXmlInvalidCharacters(data.book.title),
    sections,
  });
  const packed = await docx.Packer.toBlob(document);
  return addMirrorMargins(new Uint8Array(await packed.arrayBuffer()));
}

export async function exportDocx(data: ExportData, layout: LayoutSettings): Promise<boolean> {
  const bytes = await buildDocx(data, layout);
  const blob = new Blob([new Uint8Array(bytes)], {
    type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  });
  return saveBlobToFile(blob, `${sanitizeFileName(data.book.title)}.docx`);
}
