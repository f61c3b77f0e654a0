// A ZIP file from entries whose bytes are already packed: written here rather
// than by a ZIP library so that text can be deflated elsewhere (in workers) while
// the next file is still being built. Entries keep the order given, carry no
// extra field and use no data descriptor, as an EPUB's first entry must.
import { crc32 } from './crc32';

export interface ZipEntry {
  /** The entry's path inside the file, with "/" between folders. */
  path: string;
  /** The bytes as stored: raw DEFLATE data when `deflated`, else the file itself. */
  data: Uint8Array;
  deflated: boolean;
  /** CRC-32 and length of the uncompressed bytes. */
  crc: number;
  size: number;
}

/** An entry kept as it is (for the EPUB's `mimetype`, and files already compressed). */
export function storedEntry(path: string, bytes: Uint8Array): ZipEntry {
  return { path, data: bytes, deflated: false, crc: crc32(bytes), size: bytes.length };
}

const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const END_RECORD = 22;
// Plain ZIP counts in 32 bits and 16 bits; no e-book comes near either limit.
const MAX_BYTES = 0xffffffff;
const MAX_ENTRIES = 0xffff;

function dosTime(date: Date): { time: number; date: number } {
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    date:
      (Math.max(date.getFullYear() - 1980, 0) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

/** The ZIP file's bytes, entries in the order given. */
export function zipArchive(entries: ZipEntry[], modified = new Date()): Uint8Array {
  const encoder = new TextEncoder();
  const names = entries.map((entry) => encoder.encode(entry.path));
  const stamp = dosTime(modified);
  let localBytes = 0;
  let centralBytes = 0;
  entries.forEach((entry, i) => {
    localBytes += LOCAL_HEADER + names[i].length + entry.data.length;
    centralBytes += CENTRAL_HEADER + names[i].length;
  });
  const total = localBytes + centralBytes + END_RECORD;
  if (entries.length > MAX_ENTRIES || total > MAX_BYTES) {
    throw new Error('The e-book is too large to pack');
  }
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  // Names that are not plain ASCII are marked as UTF-8.
  const flags = (name: Uint8Array, path: string) => (name.length !== path.length ? 0x0800 : 0);

  let at = 0;
  const offsets: number[] = [];
  entries.forEach((entry, i) => {
    offsets.push(at);
    view.setUint32(at, 0x04034b50, true);
    view.setUint16(at + 4, 20, true);
    view.setUint16(at + 6, flags(names[i], entry.path), true);
    view.setUint16(at + 8, entry.deflated ? 8 : 0, true);
    view.setUint16(at + 10, stamp.time, true);
    view.setUint16(at + 12, stamp.date, true);
    view.setUint32(at + 14, entry.crc, true);
    view.setUint32(at + 18, entry.data.length, true);
    view.setUint32(at + 22, entry.size, true);
    view.setUint16(at + 26, names[i].length, true);
    view.setUint16(at + 28, 0, true);
    out.set(names[i], at + LOCAL_HEADER);
    out.set(entry.data, at + LOCAL_HEADER + names[i].length);
    at += LOCAL_HEADER + names[i].length + entry.data.length;
  });

  const central = at;
  entries.forEach((entry, i) => {
    view.setUint32(at, 0x02014b50, true);
    view.setUint16(at + 4, 20, true);
    view.setUint16(at + 6, 20, true);
    view.setUint16(at + 8, flags(names[i], entry.path), true);
    view.setUint16(at + 10, entry.deflated ? 8 : 0, true);
    view.setUint16(at + 12, stamp.time, true);
    view.setUint16(at + 14, stamp.date, true);
    view.setUint32(at + 16, entry.crc, true);
    view.setUint32(at + 20, entry.data.length, true);
    view.setUint32(at + 24, entry.size, true);
    view.setUint16(at + 28, names[i].length, true);
    // Extra field, comment, disk number, internal and external attributes: none.
    view.setUint32(at + 42, offsets[i], true);
    out.set(names[i], at + CENTRAL_HEADER);
    at += CENTRAL_HEADER + names[i].length;
  });

  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 8, entries.length, true);
  view.setUint16(at + 10, entries.length, true);
  view.setUint32(at + 12, at - central, true);
  view.setUint32(at + 16, central, true);
  return out;
}
