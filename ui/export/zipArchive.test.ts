import { inflateSync } from 'fflate';
import JSZip from 'jszip';
import { expect, test } from 'vitest';
import { crc32 } from './crc32';
import { deflateFile } from './deflateJob';
import { storedEntry, zipArchive, type ZipEntry } from './zipArchive';

const encode = (text: string) => new TextEncoder().encode(text);

function deflatedEntry(path: string, text: string): ZipEntry {
  const answer = deflateFile({ id: 1, bytes: encode(text) });
  return { path, data: answer.data, deflated: true, crc: answer.crc, size: answer.size };
}

test('CRC-32 is the one zlib computes', () => {
  expect(crc32(encode('123456789'))).toBe(0xcbf43926);
  expect(crc32(new Uint8Array())).toBe(0);
});

test('a ZIP reader gets every entry back, stored or deflated, in the order given', async () => {
  const long = '<p>The harbour lay quiet under a grey sky.</p>'.repeat(2000);
  const entries = [
    storedEntry('mimetype', encode('application/epub+zip')),
    deflatedEntry('OEBPS/section-0001.xhtml', long),
    deflatedEntry('OEBPS/empty.css', ''),
    storedEntry('OEBPS/fonts/font.woff2', new Uint8Array([0, 1, 2, 255])),
    deflatedEntry('OEBPS/naïve — 日本.xhtml', 'Ünïcödé'),
  ];
  const bytes = zipArchive(entries, new Date(2024, 4, 17, 13, 45, 30));
  const zip = await JSZip.loadAsync(bytes);
  expect(Object.keys(zip.files)).toEqual(entries.map((e) => e.path));
  expect(await zip.file('OEBPS/section-0001.xhtml')!.async('string')).toBe(long);
  expect(await zip.file('OEBPS/empty.css')!.async('string')).toBe('');
  expect(await zip.file('OEBPS/naïve — 日本.xhtml')!.async('string')).toBe('Ünïcödé');
  expect([...(await zip.file('OEBPS/fonts/font.woff2')!.async('uint8array'))]).toEqual([
    0, 1, 2, 255,
  ]);
  const date = zip.file('mimetype')!.date;
  expect([date.getFullYear(), date.getMonth(), date.getDate()]).toEqual([2024, 4, 17]);
  // Deflated text really shrinks, and inflates to the same bytes.
  expect(entries[1].data.length).toBeLessThan(long.length / 10);
  expect(new TextDecoder().decode(inflateSync(entries[1].data))).toBe(long);
});

test('no header carries an extra field, and the mimetype entry opens the file, stored', () => {
  const bytes = zipArchive([
    storedEntry('mimetype', encode('application/epub+zip')),
    deflatedEntry('META-INF/container.xml', '<container/>'),
  ]);
  const view = new DataView(bytes.buffer);
  expect(view.getUint32(0, true)).toBe(0x04034b50);
  expect(view.getUint16(8, true)).toBe(0);
  expect(new TextDecoder().decode(bytes.slice(30, 38))).toBe('mimetype');
  expect(new TextDecoder().decode(bytes.slice(38, 58))).toBe('application/epub+zip');
  const end = bytes.length - 22;
  expect(view.getUint32(end, true)).toBe(0x06054b50);
  let central = view.getUint32(end + 16, true);
  for (let i = 0; i < view.getUint16(end + 10, true); i += 1) {
    expect(view.getUint32(central, true)).toBe(0x02014b50);
    expect(view.getUint16(central + 30, true)).toBe(0);
    const local = view.getUint32(central + 42, true);
    expect(view.getUint32(local, true)).toBe(0x04034b50);
    expect(view.getUint16(local + 28, true)).toBe(0);
    // No data descriptor: sizes and CRC are in the local header itself.
    expect(view.getUint16(local + 6, true) & 0x08).toBe(0);
    central += 46 + view.getUint16(central + 28, true);
  }
});

// Readers that stream the file trust the local headers alone.
test("each local header repeats its central entry's flags, CRC and both sizes", () => {
  const entries = [
    storedEntry('mimetype', encode('application/epub+zip')),
    deflatedEntry('OEBPS/section-0001.xhtml', '<p>Tide and tide again.</p>'.repeat(50)),
    deflatedEntry('OEBPS/naïve.xhtml', 'Ünïcödé'),
  ];
  const bytes = zipArchive(entries);
  const view = new DataView(bytes.buffer);
  const end = bytes.length - 22;
  let central = view.getUint32(end + 16, true);
  entries.forEach((entry) => {
    const local = view.getUint32(central + 42, true);
    const utf8 = /^[\x20-\x7e]*$/.test(entry.path) ? 0 : 0x0800;
    expect([
      view.getUint16(local + 6, true),
      view.getUint32(local + 14, true),
      view.getUint32(local + 18, true),
      view.getUint32(local + 22, true),
    ]).toEqual([utf8, entry.crc, entry.data.length, entry.size]);
    expect(view.getUint16(central + 8, true)).toBe(utf8);
    expect(view.getUint32(central + 24, true)).toBe(entry.size);
    central += 46 + view.getUint16(central + 28, true);
  });
  expect(entries[1].data.length).toBeLessThan(entries[1].size);
});
