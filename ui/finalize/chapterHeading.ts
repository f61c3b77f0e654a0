// The chapter heading set inline above a chapter's text, when it takes no page of
// its own: the label, the title in its own face, and the ornament or picture.
import { getChapterOrnament, type LayoutSettings } from '../export/layout';
import { getFontCSSForHtml } from '../export/fonts';
import { inchesToPx } from './pageMetrics';
import { escapeText } from './sceneBlocks';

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
