// Packs titled HTML sections, a style sheet and its fonts into an EPUB 3 file
// (with an NCX for older readers). Section HTML is sanitised to the page's
// allow-list and written as XHTML; embedded data-address images become files of
// the package.
import { purifier } from '../shell/purifier';
import { generateUuid } from '../shell/generateUuid';
import type { EpubFontFile } from './epubFonts';
import { escapeHtml } from './exportUtils';
import { timedStep, timedStepSync } from './exportTimeline';
import { dropXmlInvalidCharacters } from './xmlText';
import { createDeflater } from './deflatePool';
import { storedEntry, zipArchive, type ZipEntry } from './zipArchive';

export interface EpubSection {
  title: string;
  html: string;
}

export interface EpubPackage {
  title: string;
  author: string;
  description?: string;
  /** May still be on its way: it is awaited once the sections are sanitised. */
  css: string | Promise<string>;
  /** Font files the style sheet names, as paths beside it; awaited like the style sheet. */
  fonts?: EpubFontFile[] | Promise<EpubFontFile[]>;
  /** Data addresses of images that the sections name by another address. */
  images?: ReadonlyMap<string, string>;
  /** When false no section gets a heading of its title (the HTML carries its own). */
  appendSectionTitles?: boolean;
  sections: EpubSection[];
}

const ALLOWED_TAGS = [
  'p',
  'br',
  'span',
  'strong',
  'b',
  'em',
  'i',
  'u',
  's',
  'del',
  'sub',
  'sup',
  'mark',
  'small',
  'h1',
  'h2',
  'h3',
  'h4',
  'h5',
  'h6',
  'ul',
  'ol',
  'li',
  'blockquote',
  'pre',
  'code',
  'hr',
  'div',
  'table',
  'thead',
  'tbody',
  'tr',
  'th',
  'td',
  'img',
  'a',
  'svg',
  'path',
  'line',
  'circle',
  'polygon',
  'polyline',
  'rect',
  'text',
  'g',
  'defs',
  'use',
  'symbol',
];

const ALLOWED_ATTR = [
  'class',
  'style',
  'id',
  'src',
  'alt',
  'width',
  'height',
  'href',
  'target',
  'rel',
  'colspan',
  'rowspan',
  'data-type',
  'data-indent',
  'viewBox',
  'fill',
  'stroke',
  'stroke-width',
  'stroke-linecap',
  'stroke-linejoin',
  'stroke-dasharray',
  'opacity',
  'd',
  'points',
  'x',
  'y',
  'x1',
  'y1',
  'x2',
  'y2',
  'cx',
  'cy',
  'r',
  'rx',
  'ry',
  'text-anchor',
  'font-size',
  'font-family',
  'letter-spacing',
  'transform',
];

// No xmlns attribute is kept: the serialiser gives every element its namespace,
// and one written into the HTML would move an element out of XHTML.

/**
 * Scene and matter HTML reduced to the allow-list, as an element of the
 * sanitiser's own inert document: an element of the page's document would fetch
 * its image as soon as it got a source, even detached, while nothing loads and
 * no script runs in a document without a window.
 */
export function sanitizeSectionHtml(html: string): HTMLElement {
  const fragment = purifier.sanitize(html, {
    ALLOWED_TAGS,
    ALLOWED_ATTR,
    ALLOW_DATA_ATTR: false,
    RETURN_DOM_FRAGMENT: true,
  });
  const holder = (fragment?.ownerDocument ?? inertDocument()).createElement('div');
  if (fragment) holder.appendChild(fragment);
  return holder;
}

let blankDocument: Document | null = null;

function inertDocument(): Document {
  blankDocument ??= document.implementation.createHTMLDocument('');
  return blankDocument;
}

const mediaExtensions: Record<string, string> = {
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/jpg': 'jpg',
  'image/gif': 'gif',
  'image/webp': 'webp',
  'image/svg+xml': 'svg',
};

interface PackedImage {
  path: string;
  mediaType: string;
  bytes: Uint8Array;
}

const startsWith = (bytes: Uint8Array, at: number, text: string) =>
  Array.from(text).every((c, i) => bytes[at + i] === c.charCodeAt(0));

// The leading bytes each kind of picture begins with. An uploads file that is
// empty or not a picture (a name's extension is all the served type comes from)
// would be packed as a corrupt image, and the EPUB rules refuse the whole book.
const looksLike: Record<string, (bytes: Uint8Array) => boolean> = {
  'image/png': (b) => startsWith(b, 0, '\x89PNG'),
  'image/jpeg': (b) => startsWith(b, 0, '\xff\xd8\xff'),
  'image/jpg': (b) => startsWith(b, 0, '\xff\xd8\xff'),
  'image/gif': (b) => startsWith(b, 0, 'GIF8'),
  'image/webp': (b) => startsWith(b, 0, 'RIFF') && startsWith(b, 8, 'WEBP'),
  'image/svg+xml': (b) => /<svg[\s>]/i.test(new TextDecoder().decode(b)),
};

function decodeDataUrl(url: string): { mediaType: string; bytes: Uint8Array } | null {
  const match = /^data:([^;,]+)(;[^,]*)?,(.*)$/s.exec(url);
  if (!match) return null;
  const mediaType = match[1].toLowerCase();
  if (!(mediaType in mediaExtensions)) return null;
  try {
    if ((match[2] ?? '').includes(';base64')) {
      const binary = atob(match[3]);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
      return looksLike[mediaType](bytes) ? { mediaType, bytes } : null;
    }
    const bytes = new TextEncoder().encode(decodeURIComponent(match[3]));
    return looksLike[mediaType](bytes) ? { mediaType, bytes } : null;
  } catch {
    return null;
  }
}

const xhtmlNs = 'http://www.w3.org/1999/xhtml';

function sectionXhtml(title: string, body: string): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="${xhtmlNs}" xmlns:epub="http://www.idpf.org/2007/ops" lang="en" xml:lang="en">
<head>
<meta charset="UTF-8"/>
<title>${escapeHtml(title)}</title>
<link rel="stylesheet" type="text/css" href="style.css"/>
</head>
<body>
${body}
</body>
</html>
`;
}

function bodyXhtml(holder: HTMLElement): string {
  // The holder is serialised whole so that the namespace is declared once, on
  // it, and its own tags are then cut away (the body declares the namespace).
  const whole = new XMLSerializer().serializeToString(holder);
  const open = `<div xmlns="${xhtmlNs}">`;
  if (!whole.startsWith(open) || !whole.endsWith('</div>')) {
    return Array.from(holder.childNodes)
      .map((node) => new XMLSerializer().serializeToString(node))
      .join('');
  }
  return whole.slice(open.length, whole.length - '</div>'.length);
}

function packageOpf(pkg: EpubPackage, id: string, items: string[], spine: string[]): string {
  const modified = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  return `<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="book-id" xml:lang="en">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:identifier id="book-id">urn:uuid:${id}</dc:identifier>
<dc:title>${escapeHtml(pkg.title)}</dc:title>
<dc:creator>${escapeHtml(pkg.author)}</dc:creator>
<dc:language>en</dc:language>
${pkg.description ? `<dc:description>${escapeHtml(pkg.description)}</dc:description>\n` : ''}<meta property="dcterms:modified">${modified}</meta>
</metadata>
<manifest>
${items.join('\n')}
</manifest>
<spine toc="ncx">
${spine.join('\n')}
</spine>
</package>
`;
}

function navXhtml(titles: { title: string; href: string }[]): string {
  const entries = titles
    .map((t) => `<li><a href="${t.href}">${escapeHtml(t.title)}</a></li>`)
    .join('\n');
  return `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="${xhtmlNs}" xmlns:epub="http://www.idpf.org/2007/ops" lang="en" xml:lang="en">
<head>
<meta charset="UTF-8"/>
<title>Contents</title>
</head>
<body>
<nav epub:type="toc" id="toc">
<ol>
${entries}
</ol>
</nav>
</body>
</html>
`;
}

function tocNcx(pkg: EpubPackage, id: string, titles: { title: string; href: string }[]): string {
  const points = titles
    .map(
      (t, i) =>
        `<navPoint id="nav-${i + 1}" playOrder="${i + 1}"><navLabel><text>${escapeHtml(t.title)}</text></navLabel><content src="${t.href}"/></navPoint>`,
    )
    .join('\n');
  return `<?xml version="1.0" encoding="UTF-8"?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
<head>
<meta name="dtb:uid" content="urn:uuid:${id}"/>
<meta name="dtb:depth" content="1"/>
<meta name="dtb:totalPageCount" content="0"/>
<meta name="dtb:maxPageNumber" content="0"/>
</head>
<docTitle><text>${escapeHtml(pkg.title)}</text></docTitle>
<navMap>
${points}
</navMap>
</ncx>
`;
}

const containerXml = `<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles>
<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
</rootfiles>
</container>
`;

// Raster images are compressed already; deflating them again only costs time.
const storedMedia = new Set(['image/png', 'image/jpeg', 'image/jpg', 'image/gif', 'image/webp']);

/** The EPUB file's bytes. */
export async function packageEpub(pkg: EpubPackage): Promise<Uint8Array> {
  const id = generateUuid();
  const images: PackedImage[] = [];
  const imagesByUrl = new Map<string, string>();
  const encoder = new TextEncoder();
  // Each text file goes to a worker as soon as it is written, so the sections
  // are deflated while the next ones are still being sanitised.
  const deflater = createDeflater();
  const text = (path: string, content: string) =>
    deflater.deflate(path, encoder.encode(dropXmlInvalidCharacters(content)));
  try {
    // Readers identify the file by this first, uncompressed entry.
    const entries: Promise<ZipEntry>[] = [
      Promise.resolve(storedEntry('mimetype', encoder.encode('application/epub+zip'))),
      text('META-INF/container.xml', containerXml),
    ];
    const sections: { title: string; href: string; file: Promise<ZipEntry> }[] = [];
    for (const [index, section] of pkg.sections.entries()) {
      const holder = timedStepSync('sanitise', () =>
        sanitizeSectionHtml(
          pkg.appendSectionTitles
            ? `<h1>${escapeHtml(section.title)}</h1>${section.html}`
            : section.html,
        ),
      );
      for (const img of Array.from(holder.querySelectorAll('img'))) {
        const given = img.getAttribute('src') ?? '';
        const src = given.startsWith('data:') ? given : (pkg.images?.get(given) ?? '');
        // An e-book may not reach outside itself: an image that is not embedded goes.
        let path = imagesByUrl.get(src);
        if (!path) {
          const decoded = src ? decodeDataUrl(src) : null;
          if (!decoded) {
            img.remove();
            continue;
          }
          path = `images/image-${images.length + 1}.${mediaExtensions[decoded.mediaType]}`;
          images.push({ path, ...decoded });
          imagesByUrl.set(src, path);
        }
        img.setAttribute('src', path);
      }
      const href = `section-${String(index + 1).padStart(4, '0')}.xhtml`;
      const xhtml = timedStepSync('xhtml', () => sectionXhtml(section.title, bodyXhtml(holder)));
      sections.push({ title: section.title, href, file: text(`OEBPS/${href}`, xhtml) });
    }

    entries.push(text('OEBPS/style.css', await pkg.css));
    const items = [
      '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>',
      '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>',
      '<item id="css" href="style.css" media-type="text/css"/>',
    ];
    const spine: string[] = [];
    sections.forEach((section, index) => {
      const itemId = `section-${index + 1}`;
      entries.push(section.file);
      items.push(
        `<item id="${itemId}" href="${section.href}" media-type="application/xhtml+xml"/>`,
      );
      spine.push(`<itemref idref="${itemId}"/>`);
    });
    images.forEach((image, index) => {
      entries.push(
        storedMedia.has(image.mediaType)
          ? Promise.resolve(storedEntry(`OEBPS/${image.path}`, image.bytes))
          : deflater.deflate(`OEBPS/${image.path}`, image.bytes),
      );
      items.push(
        `<item id="image-${index + 1}" href="${image.path}" media-type="${image.mediaType}"/>`,
      );
    });
    ((await pkg.fonts) ?? []).forEach((font, index) => {
      // Already compressed: deflating them again only costs time.
      entries.push(Promise.resolve(storedEntry(`OEBPS/${font.path}`, font.bytes)));
      items.push(`<item id="font-${index + 1}" href="${font.path}" media-type="font/woff2"/>`);
    });
    entries.push(text('OEBPS/nav.xhtml', navXhtml(sections)));
    entries.push(text('OEBPS/toc.ncx', tocNcx(pkg, id, sections)));
    entries.push(text('OEBPS/content.opf', packageOpf(pkg, id, items, spine)));
    return await timedStep('zip', async () => zipArchive(await Promise.all(entries)));
  } finally {
    deflater.release();
  }
}
