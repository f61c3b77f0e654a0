// The book's fonts inside an e-book: the files of the body and chapter families
// travel in the container, named by the style sheet's @font-face rules, so the
// e-book needs no network to draw them.
import type { BundledFace } from 'virtual:bundled-fonts';
import { bundledFaces, fontFaceCss } from './fonts';
import type { LayoutSettings } from './layout';

export interface EpubFontFile {
  /** The file's path beside the style sheet. */
  path: string;
  bytes: Uint8Array;
}

export interface EpubFonts {
  /** The @font-face rules that open the style sheet. */
  css: string;
  files: EpubFontFile[];
}

function fontPath(face: BundledFace): string {
  const name = face.family.toLowerCase().replace(/[^a-z0-9]+/g, '-');
  return `fonts/${name}-${face.subset}-${face.weight}-${face.style}.woff2`;
}

// A bundled font's address names its contents, so its bytes never change while
// the page runs: each file is read once, and later exports need not wait for
// the page's thread to take the answers in (it is busy sanitising by then).
const readFaces = new Map<string, Promise<Uint8Array | null>>();

async function fetchFace(url: string): Promise<Uint8Array | null> {
  try {
    const response = await fetch(url);
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

function readFace(face: BundledFace): Promise<Uint8Array | null> {
  let bytes = readFaces.get(face.url);
  if (!bytes) {
    bytes = fetchFace(face.url).then((read) => {
      // A failed read is tried again by the next export.
      if (!read) readFaces.delete(face.url);
      return read;
    });
    readFaces.set(face.url, bytes);
  }
  return bytes;
}

/**
 * The files of the body and chapter families, read from the page's own assets,
 * and the rules that name them. A file that cannot be read is left out with its
 * rule, so the reader falls back for those characters.
 */
export async function epubFonts(layout: LayoutSettings): Promise<EpubFonts> {
  const families = new Set([String(layout.fontFamily), String(layout.chapterHeaderFontFamily)]);
  const faces = [...families].flatMap((family) => bundledFaces(family));
  const bytes = await Promise.all(faces.map(readFace));
  const kept = faces.filter((_face, i) => bytes[i] !== null);
  return {
    css: fontFaceCss(kept, fontPath),
    files: kept.map((face) => ({ path: fontPath(face), bytes: bytes[faces.indexOf(face)]! })),
  };
}
