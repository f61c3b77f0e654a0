// The plain-text export: the book's matter and chapters as lines of text.
import { graphemeCount } from '../shell/graphemes';
import type { ExportData } from '../shell/records';
import { htmlToPlainText, sanitizeFileName, saveBlobToFile } from './exportUtils';
import type { LayoutSettings } from './layout';
import {
  BACK_TEXT_PAGES,
  authorOf,
  FRONT_TEXT_PAGES,
  exportCopyrightText,
  isPresent,
  pageBreakBlock,
  textOf,
} from './matter';

const rule = '-'.repeat(40);

function matterText(layout: LayoutSettings, key: string): string {
  return htmlToPlainText(textOf(layout, key));
}

/** The whole text file as one string (lines joined by line feeds). */
export function buildTxt(data: ExportData, layout: LayoutSettings): string {
  const lines: string[] = [];
  const title = data.book.title;
  const author = authorOf(layout);
  // As long as the title reads: an accent mark or an emoji's joined parts add no '='.
  const titleRule = '='.repeat(graphemeCount(title));

  if (layout.showHalfTitle) lines.push('', title, '', '');
  if (layout.showTitlePage) {
    lines.push(title.toUpperCase(), titleRule);
    if (author !== '') lines.push('', `by ${author}`);
    lines.push('', '');
  } else {
    lines.push(title.toUpperCase(), titleRule, '');
  }
  if (layout.showCopyrightPage) {
    const copyright = exportCopyrightText(layout);
    lines.push(copyright.generated ? copyright.text : htmlToPlainText(copyright.text), '', '');
  }
  if (isPresent(layout, 'showDedicationPage', 'dedicationText')) {
    lines.push(matterText(layout, 'dedicationText'), '', '');
  }
  if (isPresent(layout, 'showEpigraphPage', 'epigraphText')) {
    lines.push(matterText(layout, 'epigraphText'));
    const attribution = textOf(layout, 'epigraphAttribution');
    if (attribution !== '') lines.push(`— ${attribution}`);
    lines.push('', '');
  }
  for (const page of FRONT_TEXT_PAGES) {
    if (!isPresent(layout, page.switchKey, page.textKey)) continue;
    lines.push(page.label.toUpperCase(), rule, '', matterText(layout, page.textKey), '', '');
  }
  if (layout.showTableOfContents) {
    lines.push('CONTENTS', rule);
    for (const chapter of data.chapters) lines.push(`  ${chapter.title}`);
    lines.push('', '');
  }
  data.chapters.forEach((chapter, index) => {
    lines.push('', `Chapter ${index + 1}: ${chapter.title}`, rule, '');
    for (const scene of chapter.scenes) {
      if (!scene.content) continue;
      lines.push(htmlToPlainText(scene.content.replace(pageBreakBlock, '')), '');
    }
  });
  for (const page of BACK_TEXT_PAGES) {
    if (!isPresent(layout, page.switchKey, page.textKey)) continue;
    lines.push('', page.label.toUpperCase(), rule, '', matterText(layout, page.textKey), '');
  }
  return lines.join('\n');
}

export async function exportTxt(data: ExportData, layout: LayoutSettings): Promise<boolean> {
  const blob = new Blob([buildTxt(data, layout)], { type: 'text/plain;charset=utf-8' });
  return saveBlobToFile(blob, `${sanitizeFileName(data.book.title)}.txt`);
}
