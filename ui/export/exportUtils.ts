// What the three book exporters share: saving the built file where the author
// chooses, turning HTML into text, file names, escaping, embedding images and
// drawing the separator and ornament artwork as pictures.
import { saveDialog, writeFile } from '../shell/bridge';
import { getChapterOrnament, getSceneSeparator } from './layout';

/**
 * Asks where to save and writes the bytes there; a cancelled dialog writes nothing.
 * Resolves true once the file is written, false when the author cancelled the dialog.
 */
export async function saveBlobToFile(blob: Blob, fileName: string): Promise<boolean> {
  return saveBytesToFile(() => blob.arrayBuffer(), fileName);
}

/** The same for bytes already in hand, which then need no round through a Blob. */
export async function saveBytesToFile(
  bytes: Uint8Array | (() => Promise<ArrayBuffer>),
  fileName: string,
): Promise<boolean> {
  const dot = fileName.lastIndexOf('.');
  const extension = dot >= 0 ? fileName.slice(dot + 1) : '';
  const path = await saveDialog({
    defaultPath: fileName,
    filters: extension ? [{ name: extension.toUpperCase(), extensions: [extension] }] : undefined,
  });
  if (path === null || path === undefined) return false;
  await writeFile(path, bytes instanceof Uint8Array ? bytes : new Uint8Array(await bytes()));
  return true;
}

const blockEnd = /<\/(p|div|h[1-6]|li|blockquote|br)\s*>/gi;

/** Scene or matter HTML as plain text, one line per block, at most one empty line in a row. */
export function htmlToPlainText(html: string | null | undefined): string {
  if (!html) return '';
  return html
    .replace(blockEnd, '\n')
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replaceAll('&amp;', '&')
    .replaceAll('&lt;', '<')
    .replaceAll('&gt;', '>')
    .replaceAll('&quot;', '"')
    .replaceAll('&#39;', "'")
    .replaceAll('&nbsp;', ' ')
    .replaceAll('&mdash;', '—')
    .replaceAll('&ndash;', '–')
    .replaceAll('&hellip;', '…')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/**
 * Text that stands in a scene's HTML outside any element (a scene stored as plain
 * text) as the paragraphs it reads as: cut at blank lines, each part's white
 * space folded to single spaces; empty parts are left out.
 */
export function bareTextParagraphs(text: string): string[] {
  return text
    .trim()
    .split(/\n\s*\n/)
    .map((part) => part.trim().replace(/\s+/g, ' '))
    .filter((part) => part !== '');
}

/**
 * A title reduced to a safe file name: ASCII letters, digits, "_", "-", runs of
 * space as "_". A title with none of them (Greek, Japanese, only signs) gives
 * "Untitled": an empty name left the export a hidden ".txt" beside nothing.
 * A long title is cut: file systems refuse a name beyond 255 bytes, and the
 * export of a book with a long title failed.
 */
export function sanitizeFileName(title: string): string {
  const name = title
    .replace(/[^A-Za-z0-9_\- ]/g, '')
    .trim()
    .replace(/\s+/g, '_')
    .slice(0, MAX_FILE_STEM)
    .replace(/_+$/, '');
  return name === '' ? 'Untitled' : name;
}

// Room left for the extension within the 255 bytes of one name (the stem is ASCII).
const MAX_FILE_STEM = 200;

export function escapeHtml(text: string): string {
  return text
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;');
}

const markupStart = ['<p', '<h', '<ul', '<ol', '<blockquote', '<div'];

/** A matter text as markup: editor HTML is kept, plain text is escaped. */
export function matterHtmlOrEscaped(text: string): string {
  const trimmed = text.trim();
  return markupStart.some((start) => trimmed.startsWith(start)) ? trimmed : escapeHtml(trimmed);
}

function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

/** The image at the address as a data address; the address itself when it cannot be read. */
export async function imageUrlToDataUrl(url: string): Promise<string> {
  try {
    const response = await fetch(url);
    if (!response.ok) return url;
    const type = response.headers.get('content-type') || 'image/png';
    const bytes = new Uint8Array(await response.arrayBuffer());
    return `data:${type};base64,${bytesToBase64(bytes)}`;
  } catch {
    return url;
  }
}

/** The text that stands for a scene separator where no picture can be drawn. */
export function separatorGlyph(id: string): string {
  switch (id) {
    case 'asterism':
      return '⁂';
    case 'three-dots':
      return '• • •';
    case 'simple-line':
    case 'double-line':
      return '———';
    case 'diamond':
      return '◇';
    case 'star':
      return '★';
    case 'flourish':
    case 'floral':
    case 'wave':
    case 'chevron':
      return '~';
    default:
      return '* * *';
  }
}

// An image that neither loads nor fails (a stalled decoder) must not hold up an
// export; the drawing is then left out like any other failure.
const svgDrawTimeoutMs = 5000;

/** The SVG with a fixed width (for none or "100%"), a height when it has none, and a fixed ink. */
export function sizedSvgText(svgText: string, width: number, height: number): string {
  let text = svgText;
  const widthAttr = /<svg\b[^>]*?\swidth="([^"]*)"/.exec(text);
  if (!widthAttr || widthAttr[1] === '100%') {
    text = widthAttr
      ? text.replace(/(<svg\b[^>]*?\s)width="[^"]*"/, `$1width="${width}"`)
      : text.replace(/<svg\b/, `<svg width="${width}"`);
  }
  if (!/<svg\b[^>]*?\sheight="/.test(text))
    text = text.replace(/<svg\b/, `<svg height="${height}"`);
  return text.replaceAll('currentColor', '#3a3a3a');
}

/** The SVG drawn as a PNG data address at twice the size; the empty text on any failure. */
export async function svgToPngDataUrl(svgText: string, width = 300, height = 45): Promise<string> {
  let objectUrl: string | null = null;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = width * 2;
    canvas.height = height * 2;
    const context = canvas.getContext('2d');
    if (!context) return '';
    const text = sizedSvgText(svgText, width, height);
    objectUrl = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml;charset=utf-8' }));
    const image = new Image(width, height);
    const source = objectUrl;
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('timed out')), svgDrawTimeoutMs);
      image.onload = () => {
        clearTimeout(timer);
        resolve();
      };
      image.onerror = () => {
        clearTimeout(timer);
        reject(new Error('not drawable'));
      };
      image.src = source;
    });
    context.scale(2, 2);
    context.drawImage(image, 0, 0, width, height);
    return canvas.toDataURL('image/png');
  } catch {
    return '';
  } finally {
    if (objectUrl) URL.revokeObjectURL(objectUrl);
  }
}

/** A scene separator as an image element; the empty text for an unknown id or failed drawing. */
export async function separatorImageHtml(id: string): Promise<string> {
  const artwork = getSceneSeparator(id);
  if (!artwork) return '';
  const png = await svgToPngDataUrl(artwork.svg, 200, 30);
  return png ? `<img src="${png}" alt="" style="max-width:60%;height:auto" />` : '';
}

/** A chapter ornament as an image element; the empty text for an unknown id or failed drawing. */
export async function ornamentImageHtml(id: string): Promise<string> {
  const artwork = getChapterOrnament(id);
  if (!artwork) return '';
  const png = await svgToPngDataUrl(artwork.svg, 300, 45);
  return png ? `<img src="${png}" alt="" style="max-width:80%;height:auto" />` : '';
}
