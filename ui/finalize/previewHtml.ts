// The HTML that the print preview shows: scene text and matter texts pass the
// sanitiser's allow-list; older plain-text matter is read as light markdown.
import { getSceneSeparator, type LayoutSettings } from '../export/layout';
import { sanitizeHtml } from './sanitizeHtml';
import { inchesToPx, svgDataUrl } from './paginate';

function escapeText(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

export function matterMarkdownToHtml(text: string): string {
  if (!text) return '';
  if (/^<(p|h|ul|ol|blockquote|div)/i.test(text.trim())) return sanitizeHtml(text);
  try {
    let html = escapeText(text)
      .replace(/^### (.+)$/gm, '<h3>$1</h3>')
      .replace(/^## (.+)$/gm, '<h2>$1</h2>')
      .replace(/^# (.+)$/gm, '<h1>$1</h1>')
      .replace(/\*\*\*(.+?)\*\*\*/g, '<strong><em>$1</em></strong>')
      .replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
      .replace(/\*(.+?)\*/g, '<em>$1</em>')
      .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, '<a href="$2">$1</a>')
      .replace(/^---$/gm, '<hr>')
      .replace(/\n{2,}/g, '</p><p>')
      .replace(/\n/g, '<br>');
    html = `<p>${html}</p>`
      .replace(/<p>\s*<\/p>/g, '')
      .replace(/<p>(<h[1-3]>.*?<\/h[1-3]>)<\/p>/g, '$1')
      .replace(/<p>(<hr>)<\/p>/g, '$1');
    return sanitizeHtml(html);
  } catch {
    return sanitizeHtml(text.replace(/\n/g, '<br>'));
  }
}

/** The graphic that stands in an empty separator block of the paginator. */
export function separatorGraphicHtml(layout: LayoutSettings): string {
  const art = getSceneSeparator(layout.sectionSeparator);
  if (art) {
    return `<div style="text-align:center;max-width:60%;margin:0 auto"><img src="${svgDataUrl(
      art.svg,
    )}" style="width:100%;height:auto"></div>`;
  }
  if (layout.sectionSeparator === 'custom-image' && layout.sectionSeparatorImageUrl) {
    const src = escapeText(layout.sectionSeparatorImageUrl).replaceAll('"', '&quot;');
    return `<div style="text-align:center"><img src="${src}" style="max-height:100%;max-width:60%;object-fit:contain"></div>`;
  }
  return '<div style="text-align:center;color:rgba(0,0,0,0.3);font-size:14px;letter-spacing:0.5em">&#x2042;</div>';
}

/** A content page's HTML with the separator artwork in place, sanitised. */
export function contentPageHtml(html: string, layout: LayoutSettings): string {
  let out = html;
  if (layout.sectionSeparator !== 'none') {
    const s = inchesToPx(layout.sectionSeparatorHeight + 2 * layout.sectionSeparatorSpacing);
    out = out.replace(
      /<div class="scene-separator"[^>]*><\/div>/g,
      `<div class="scene-separator" style="display:flex;align-items:center;justify-content:center;height:${s}px">${separatorGraphicHtml(layout)}</div>`,
    );
  }
  return sanitizeHtml(out);
}
