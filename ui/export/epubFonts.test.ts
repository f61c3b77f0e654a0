import { afterEach, expect, test, vi } from 'vitest';
import { epubFonts } from './epubFonts';
import { bundledFaces } from './fonts';
import { completeLayout } from './layout';

afterEach(() => vi.unstubAllGlobals());

test('each font file is read once; one that failed is read again by the next export', async () => {
  const layout = completeLayout({ fontFamily: 'Cinzel', chapterHeaderFontFamily: 'Cinzel' });
  const faces = bundledFaces('Cinzel');
  expect(faces.length).toBeGreaterThan(1);
  const unreadable = faces[0].url;
  let failing = true;
  const fetched: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      fetched.push(url);
      if (url === unreadable && failing) return new Response(null, { status: 500 });
      return new Response(new TextEncoder().encode(`bytes of ${url}`));
    }),
  );

  const first = await epubFonts(layout);
  expect(first.files).toHaveLength(faces.length - 1);
  expect(first.css).not.toContain(faces[0].subset + '-' + faces[0].weight + '-' + faces[0].style);
  expect(fetched).toHaveLength(faces.length);

  failing = false;
  const second = await epubFonts(layout);
  expect(second.files).toHaveLength(faces.length);
  expect(fetched.slice(faces.length)).toEqual([unreadable]);
  const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);
  expect(second.files.map((file) => text(file.bytes)).sort()).toEqual(
    faces.map((face) => `bytes of ${face.url}`).sort(),
  );

  await epubFonts(layout);
  expect(fetched).toHaveLength(faces.length + 1);
});
