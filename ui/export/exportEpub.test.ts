import JSZip from 'jszip';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { buildEpub, buildEpubCss, buildEpubSections } from './exportEpub';
import { completeLayout } from './layout';
import { sampleBook } from './testData';

const noImages = new Map<string, string>();
const titles = (layout: object) =>
  buildEpubSections(sampleBook(), completeLayout(layout), noImages).map((s) => s.title);

// Every address fetched answers a PNG's first bytes; the addresses asked for are kept.
function stubPngFetch(): string[] {
  const fetched: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    fetched.push(url);
    return new Response(new Uint8Array([0x89, 0x50, 0x4e, 0x47]), {
      headers: { 'content-type': 'image/png' },
    });
  });
  return fetched;
}

describe('buildEpubSections', () => {
  test('matter pages in their fixed order; print-only pages are left out', () => {
    expect(titles({})).toEqual([
      'Half Title',
      'Title Page',
      'Copyright',
      'Contents',
      'Harbour',
      'Inland <Road>',
    ]);
    const layout = {
      showHalfTitle: false,
      showDedicationPage: true,
      dedicationText: '<p>For M.</p>',
      showEpigraphPage: true,
      epigraphText: '<p>&nbsp;</p>',
      epigraphAttribution: 'Nobody',
      showGlossaryPage: true,
      glossaryText: 'Words',
      showAboutAuthor: true,
      aboutAuthorText: 'Me',
      showCover: true,
      coverImageUrl: '/asset/cover.png',
    };
    expect(titles({ ...layout, matterOutputFlags: { toc: 'print-only' } })).toEqual([
      'Title Page',
      'Copyright',
      'Dedication',
      'Harbour',
      'Inland <Road>',
      'About the Author',
      'Glossary',
    ]);
    expect(titles({ ...layout, matterOutputFlags: { dedication: 'print-only' } })).not.toContain(
      'Dedication',
    );
    expect(titles({ ...layout, matterOutputFlags: { dedication: 'ebook-only' } })).toContain(
      'Dedication',
    );
  });

  test('chapter header, escaping, separators between scenes (an empty scene between two gives two)', () => {
    const sections = buildEpubSections(
      sampleBook(),
      completeLayout({ showChapterLabel: true, sectionSeparator: 'diamond' }),
      new Map([['separator:diamond', '<img src="data:image/png;base64,AA==" alt="" />']]),
    );
    const chapter = sections.find((s) => s.title === 'Harbour')!.html;
    expect(
      chapter.startsWith('<div class="chapter-header"><div class="chapter-label">Chapter</div>'),
    ).toBe(true);
    expect(chapter.match(/<div class="scene-separator"><img/g)).toHaveLength(2);
    expect(chapter).toContain('margin:16px auto 0');
    const second = sections.find((s) => s.title === 'Inland <Road>')!.html;
    expect(second).toContain('<div class="chapter-title">Inland &lt;Road&gt;</div>');
  });

  test('custom-image ornament without any image: no picture, the title line shows', () => {
    const html = buildEpubSections(
      sampleBook(),
      completeLayout({ chapterHeaderOrnament: 'custom-image' }),
      noImages,
    )[4].html;
    expect(html).not.toContain('<img');
    expect(html).toContain('width:48px');
  });

  test('picture addresses stored as no text (a hand edit) draw no picture', () => {
    const sections = buildEpubSections(
      sampleBook(),
      completeLayout({
        chapterHeaderOrnament: 'custom-image',
        chapterHeaderOrnamentImageUrl: { url: '/asset/o.png' },
        sectionSeparator: 'custom-image',
        sectionSeparatorImageUrl: 5,
      }),
      noImages,
    );
    expect(sections.map((s) => s.html).join('')).not.toContain('<img');
  });

  test('drop cap marks the first paragraph of the chapter', () => {
    const html = buildEpubSections(sampleBook(), completeLayout({ showDropCap: true }), noImages)[4]
      .html;
    expect(html).toContain('<p class="chapter-first-para">The <strong>tide</strong>');
    expect(html.match(/chapter-first-para/g)).toHaveLength(1);
  });

  test.each([
    ['a drop cap', { showDropCap: true }],
    ['small capitals on the first line', { firstLineSmallCaps: true }],
  ])('%s marks the first paragraph of the chapter only', (_, layout) => {
    const html = buildEpubSections(sampleBook(), completeLayout(layout), noImages)[4].html;
    expect(html.match(/<p class="chapter-first-para">/g)).toHaveLength(1);
  });

  test('the contents list escapes chapter titles', () => {
    const sections = buildEpubSections(sampleBook(), completeLayout({}), noImages);
    expect(sections.find((s) => s.title === 'Contents')!.html).toContain(
      '<p>Harbour</p><p>Inland &lt;Road&gt;</p>',
    );
  });

  test('drop cap marks only the first scene with text, past a blank one', () => {
    const data = sampleBook();
    data.chapters[0].scenes = [
      { id: 'a', title: '', content: '  \n', sequence: 0, word_count: 0 },
      { id: 'b', title: '', content: '<p>One</p>', sequence: 1, word_count: 1 },
      { id: 'c', title: '', content: '<p>Two</p>', sequence: 2, word_count: 1 },
    ];
    const html = buildEpubSections(data, completeLayout({ showDropCap: true }), noImages)[4].html;
    expect(html).toContain('<p class="chapter-first-para">One</p>');
    expect(html).toContain('<p>Two</p>');
    expect(html.match(/chapter-first-para/g)).toHaveLength(1);
  });

  test('no separator: scenes follow one another without a separator block', () => {
    const html = buildEpubSections(
      sampleBook(),
      completeLayout({ sectionSeparator: 'none' }),
      noImages,
    )[4].html;
    expect(html).not.toContain('scene-separator');
    expect(html).toContain('nets.</p><h2>Noon</h2>');
  });

  test("a chapter's own image comes before the default custom image", () => {
    const data = sampleBook();
    data.chapters[0].image_url = '/asset/harbour.png';
    const sections = buildEpubSections(
      data,
      completeLayout({
        chapterHeaderOrnament: 'custom-image',
        chapterHeaderOrnamentImageUrl: '/asset/default.png',
      }),
      new Map([
        ['/asset/harbour.png', 'data:image/png;base64,SA=='],
        ['/asset/default.png', 'data:image/png;base64,RA=='],
      ]),
    );
    expect(sections[4].html).toContain('src="data:image/png;base64,SA=="');
    expect(sections[4].html).not.toContain('RA==');
    expect(sections[5].html).toContain('src="data:image/png;base64,RA=="');
  });

  test('front and back text pages carry their label and text; a blank one is left out', () => {
    const sections = buildEpubSections(
      sampleBook(),
      completeLayout({
        showHalfTitle: false,
        showTitlePage: false,
        showCopyrightPage: false,
        showTableOfContents: false,
        showForewordPage: true,
        forewordText: '<p>A word first.</p>',
        showPrefacePage: true,
        prefaceText: '<p>&nbsp;</p>',
        showIntroductionPage: true,
        introductionText: 'Plain & <simple>',
        showAfterwordPage: true,
        afterwordText: '<p>Later.</p>',
        showAlsoBy: true,
        alsoByText: '<ul><li>Tides</li></ul>',
      }),
      noImages,
    );
    expect(sections.map((s) => [s.title, s.html])).toEqual([
      ['Foreword', '<div class="matter-title">Foreword</div><p>A word first.</p>'],
      ['Introduction', '<div class="matter-title">Introduction</div>Plain &amp; &lt;simple&gt;'],
      ['Harbour', expect.any(String)],
      ['Inland <Road>', expect.any(String)],
      ['Also By', '<div class="matter-title">Also By</div><ul><li>Tides</li></ul>'],
      ['Afterword', '<div class="matter-title">Afterword</div><p>Later.</p>'],
    ]);
  });
});

test('style sheet: font rules first, page margins, heading styles, escaped family names', () => {
  const layout = completeLayout({
    fontFamily: 'Lora',
    chapterHeaderFontFamily: 'Lato',
    chapterHeaderUnderline: true,
  });
  const rules = "@font-face { font-family: 'Lora'; src: url('fonts/lora.woff2'); }";
  const css = buildEpubCss(layout, rules);
  expect(css.startsWith(`${rules}\n@page`)).toBe(true);
  expect(css).toContain('@page { margin: 0.75in 0.625in 0.75in 1in; }');
  expect(css).toContain("body { font-family: 'Lora', serif; font-size: 11pt;");
  expect(css).toContain(
    "font-family: 'Lato', sans-serif; font-size: 18pt; font-weight: bold; text-decoration: underline;",
  );
  expect(css).not.toContain('chapter-first-para');
  expect(buildEpubCss(completeLayout(null)).startsWith('@page')).toBe(true);
  expect(buildEpubCss(completeLayout(null))).not.toMatch(/@import|https?:/);

  const hostile = buildEpubCss(completeLayout({ fontFamily: "O'Brien; } body { color: red" }));
  expect(hostile).toContain("body { font-family: 'O\\27 Brien; } body { color: red', serif;");
});

describe('buildEpub', () => {
  test('an author name of only spaces is no author: no byline, the packager names the maker', async () => {
    const layout = completeLayout({ authorName: '   ', showHalfTitle: false });
    const titlePage = buildEpubSections(sampleBook(), layout, noImages)[0];
    expect(titlePage.title).toBe('Title Page');
    expect(titlePage.html).not.toContain('<p');
    const zip = await JSZip.loadAsync(await buildEpub(sampleBook(), layout));
    const opf = await zip.file('OEBPS/content.opf')!.async('string');
    expect(opf).toContain('<dc:creator>Vesprel Export</dc:creator>');
  });

  test('a well-formed package: mimetype first and stored, container, manifest, spine, nav, sanitised XHTML', async () => {
    const data = sampleBook();
    data.chapters[0].scenes[0].content =
      '<p onclick="steal()">Safe <b>text</b><script>alert(1)</script>&nbsp;here<br></p>' +
      '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>' +
      '<p><img src="data:image/png;base64,iVBORw0KGgo=" alt="x"><sup data-footnote-id="fn-1" class="footnote-marker"></sup></p>' +
      '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>' +
      '<p xmlns="urn:elsewhere">Own namespace</p><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><line x1="0" y1="1" x2="2" y2="1" stroke="currentColor"/></svg>';
    const bytes = await buildEpub(data, completeLayout({ authorName: '' }));

    // The mimetype entry: first local header, stored (method 0), name then content.
    const view = new DataView(bytes.buffer, bytes.byteOffset);
    expect(view.getUint32(0, true)).toBe(0x04034b50);
    expect(view.getUint16(8, true)).toBe(0);
    const nameLength = view.getUint16(26, true);
    const extraLength = view.getUint16(28, true);
    const decoder = new TextDecoder();
    expect(decoder.decode(bytes.slice(30, 30 + nameLength))).toBe('mimetype');
    const start = 30 + nameLength + extraLength;
    expect(decoder.decode(bytes.slice(start, start + 20))).toBe('application/epub+zip');

    const zip = await JSZip.loadAsync(bytes);
    const read = (name: string) => zip.file(name)!.async('string');
    expect(await read('META-INF/container.xml')).toContain('full-path="OEBPS/content.opf"');
    const opf = await read('OEBPS/content.opf');
    const parse = (xml: string) => {
      const doc = new DOMParser().parseFromString(xml, 'application/xml');
      expect(doc.getElementsByTagName('parsererror')).toHaveLength(0);
      return doc;
    };
    const pkg = parse(opf);
    expect(pkg.getElementsByTagName('dc:creator')[0].textContent).toBe('Vesprel Export');
    expect(pkg.getElementsByTagName('dc:title')[0].textContent).toBe('The Salt Road');
    expect(pkg.getElementsByTagName('dc:description')[0].textContent).toBe('A journey & a return');
    const items = Array.from(pkg.getElementsByTagName('item')).map((i) => i.getAttribute('href')!);
    const spine = Array.from(pkg.getElementsByTagName('itemref')).map((i) =>
      i.getAttribute('idref'),
    );
    expect(spine).toHaveLength(6);
    for (const href of items) expect(zip.file(`OEBPS/${href}`), href).not.toBeNull();
    expect(items).toContain('images/image-1.png');

    const nav = parse(await read('OEBPS/nav.xhtml'));
    expect(Array.from(nav.getElementsByTagName('a')).map((a) => a.textContent)).toEqual([
      'Half Title',
      'Title Page',
      'Copyright',
      'Contents',
      'Harbour',
      'Inland <Road>',
    ]);
    expect(parse(await read('OEBPS/toc.ncx')).getElementsByTagName('navPoint')).toHaveLength(6);

    const chapter = await read('OEBPS/section-0005.xhtml');
    parse(chapter);
    expect(chapter).not.toMatch(/script|onclick|Page Break|data-footnote/);
    expect(chapter.match(/<div class="page-break"/g)).toHaveLength(2);
    expect(chapter).toContain('src="images/image-1.png"');
    expect(chapter).toContain('Safe <b>text</b>\u00a0here<br />');
    expect(chapter).toContain('<p>Own namespace</p>');
    expect(chapter).toContain('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><line');
    for (const name of Object.keys(zip.files).filter((n) => n.endsWith('.xhtml')))
      parse(await read(name));
    expect(await read('OEBPS/section-0006.xhtml')).toContain('Inland &lt;Road&gt;');
  });

  test('the spine reads the sections in book order; an image shown in every chapter is packed once', async () => {
    stubPngFetch();
    try {
      const layout = completeLayout({
        chapterHeaderOrnament: 'custom-image',
        chapterHeaderOrnamentImageUrl: '/asset/ornament.png',
      });
      const zip = await JSZip.loadAsync(await buildEpub(sampleBook(), layout));
      const opf = new DOMParser().parseFromString(
        await zip.file('OEBPS/content.opf')!.async('string'),
        'application/xml',
      );
      const hrefOf = new Map(
        Array.from(opf.getElementsByTagName('item')).map((i) => [
          i.getAttribute('id'),
          i.getAttribute('href'),
        ]),
      );
      const spine = Array.from(opf.getElementsByTagName('itemref')).map((i) =>
        hrefOf.get(i.getAttribute('idref')),
      );
      expect(spine).toEqual([1, 2, 3, 4, 5, 6].map((n) => `section-000${n}.xhtml`));
      const chapter = (n: number) => zip.file(`OEBPS/section-000${n}.xhtml`)!.async('string');
      expect(await chapter(5)).toContain('Harbour');
      expect(await chapter(6)).toContain('Inland &lt;Road&gt;');
      for (const n of [5, 6]) expect(await chapter(n)).toContain('src="images/image-1.png"');
      expect(Object.keys(zip.files).filter((n) => n.includes('images/'))).toEqual([
        'OEBPS/images/image-1.png',
      ]);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  test('a blank book or chapter title is named, so no contents link or document title is empty', async () => {
    const data = sampleBook();
    data.book.title = '  ';
    data.chapters[0].title = '';
    data.chapters[1].title = '\u0001 ';
    const zip = await JSZip.loadAsync(await buildEpub(data, completeLayout({})));
    const read = (name: string) => zip.file(name)!.async('string');
    const xml = async (name: string) =>
      new DOMParser().parseFromString(await read(name), 'application/xml');
    const nav = await xml('OEBPS/nav.xhtml');
    const links = Array.from(nav.getElementsByTagName('a')).map((a) => a.textContent);
    expect(links).toEqual([
      'Half Title',
      'Title Page',
      'Copyright',
      'Contents',
      'Chapter 1',
      'Chapter 2',
    ]);
    const ncx = await xml('OEBPS/toc.ncx');
    expect(ncx.getElementsByTagName('docTitle')[0].textContent).toBe('Untitled');
    const opf = await xml('OEBPS/content.opf');
    expect(opf.getElementsByTagName('dc:title')[0].textContent).toBe('Untitled');
    for (const name of Object.keys(zip.files).filter((n) => n.endsWith('.xhtml'))) {
      const title = (await xml(name)).getElementsByTagName('title')[0].textContent ?? '';
      expect(title.trim(), name).not.toBe('');
    }
  });

  test('characters XML does not allow are dropped from every file', async () => {
    const data = sampleBook();
    data.book.title = 'Salt\u0001 Road\uffff';
    data.book.description = 'Bad\u0000 byte';
    data.chapters[0].title = 'Har\u000bbour\ud800';
    data.chapters[0].scenes[0].content = '<p>Tide\u0007 out\udc00 \ud83d\ude00 tab\tend</p>';
    const bytes = await buildEpub(
      data,
      completeLayout({
        authorName: 'Ada\u001f Lane',
        showDedicationPage: true,
        dedicationText: 'For\ufffe M.',
        fontFamily: 'Odd\u0002Face',
      }),
    );
    const zip = await JSZip.loadAsync(bytes);
    const invalid =
      // eslint-disable-next-line no-control-regex
      /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
    const texts = Object.keys(zip.files).filter((n) => /\.(xhtml|opf|ncx|css|xml)$/.test(n));
    expect(texts.length).toBeGreaterThan(8);
    for (const name of texts) {
      const text = await zip.file(name)!.async('string');
      expect(invalid.test(text), name).toBe(false);
      if (!name.endsWith('.css')) {
        const doc = new DOMParser().parseFromString(text, 'application/xml');
        expect(doc.getElementsByTagName('parsererror'), name).toHaveLength(0);
      }
    }
    const all = (await Promise.all(texts.map((name) => zip.file(name)!.async('string')))).join(
      '\n',
    );
    for (const kept of [
      'Salt Road',
      'Harbour',
      'Tide out \ud83d\ude00 tab\tend',
      'Ada Lane',
      'For M.',
    ])
      expect(all).toContain(kept);
  });

  describe('fonts', () => {
    afterEach(() => vi.unstubAllGlobals());
    // The page keeps the font files it has read; each case starts with none.
    const freshBuildEpub = async () => {
      vi.resetModules();
      return (await import('./exportEpub')).buildEpub;
    };

    test("the body and chapter families' files travel in the container, named by the style sheet", async () => {
      const fetched: string[] = [];
      vi.stubGlobal('fetch', async (url: string) => {
        fetched.push(url);
        return new Response(new Uint8Array([0x77, 0x4f, 0x46, 0x32]));
      });
      const bytes = await (
        await freshBuildEpub()
      )(sampleBook(), completeLayout({ fontFamily: 'Lora', chapterHeaderFontFamily: 'Cinzel' }));
      const zip = await JSZip.loadAsync(bytes);
      const fonts = Object.keys(zip.files).filter((n) => n.endsWith('.woff2'));
      // Lora: two weights, upright and italic, two subsets; Cinzel has no italics.
      expect(fonts).toHaveLength(12);
      expect(fetched).toHaveLength(12);
      expect(fonts).toContain('OEBPS/fonts/lora-latin-ext-700-italic.woff2');
      const opf = await zip.file('OEBPS/content.opf')!.async('string');
      const css = await zip.file('OEBPS/style.css')!.async('string');
      for (const name of fonts) {
        const href = name.slice('OEBPS/'.length);
        expect(opf).toContain(`href="${href}" media-type="font/woff2"`);
        expect(css).toContain(`src: url('${href}') format('woff2')`);
      }
      expect(css).toMatch(
        /^@font-face \{ font-family: 'Lora'; font-style: normal; font-weight: 400;/,
      );
      expect(css).not.toMatch(/@import|https?:/);
    });

    test('a system font embeds nothing; a file that cannot be read is left out with its rule', async () => {
      vi.stubGlobal('fetch', async (url: string) =>
        url.includes('italic') ? new Response('', { status: 404 }) : new Response('font'),
      );
      const zip = await JSZip.loadAsync(
        await (
          await freshBuildEpub()
        )(sampleBook(), completeLayout({ chapterHeaderFontFamily: 'Lora' })),
      );
      const fonts = Object.keys(zip.files).filter((n) => n.endsWith('.woff2'));
      expect(fonts).toHaveLength(4);
      expect(fonts.some((n) => n.includes('italic'))).toBe(false);
      const css = await zip.file('OEBPS/style.css')!.async('string');
      expect(css.match(/@font-face/g)).toHaveLength(4);
      expect(css).not.toContain('italic.woff2');
    });
  });

  test('an uploaded file that is empty or no picture is left out, not packed as a corrupt image', async () => {
    const bodies: Record<string, BodyInit> = {
      '/asset/zero.png': new Uint8Array(),
      '/asset/text.png': 'not an image at all',
      '/asset/text.jpg': '<p>no</p>',
      '/asset/ok.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      '/asset/ok.svg': '<svg xmlns="http://www.w3.org/2000/svg"></svg>',
    };
    const types: Record<string, string> = {
      png: 'image/png',
      jpg: 'image/jpeg',
      svg: 'image/svg+xml',
    };
    vi.stubGlobal('fetch', async (url: string) => {
      return new Response(bodies[url], { headers: { 'content-type': types[url.split('.')[1]] } });
    });
    const data = sampleBook();
    data.chapters[0].scenes[0].content = Object.keys(bodies)
      .map((url) => `<p><img src="${url}" alt="">${url}</p>`)
      .join('');
    const zip = await JSZip.loadAsync(await buildEpub(data, completeLayout(null)));
    const chapter = await zip.file('OEBPS/section-0005.xhtml')!.async('string');
    expect(chapter.match(/<img[^>]*>/g)).toEqual([
      '<img src="images/image-1.png" alt="" />',
      '<img src="images/image-2.svg" alt="" />',
    ]);
    expect(Object.keys(zip.files).filter((n) => n.includes('images/'))).toEqual([
      'OEBPS/images/image-1.png',
      'OEBPS/images/image-2.svg',
    ]);
    vi.unstubAllGlobals();
  });

  test("a chapter's own image under the custom-image ornament travels in the e-book", async () => {
    const fetched = stubPngFetch();
    const data = sampleBook();
    data.chapters[0].image_url = '/asset/harbour.png';
    const layout = completeLayout({ chapterHeaderOrnament: 'custom-image' });
    const zip = await JSZip.loadAsync(await buildEpub(data, layout));
    expect(fetched).toEqual(['/asset/harbour.png']);
    const chapter = await zip.file('OEBPS/section-0005.xhtml')!.async('string');
    expect(chapter).toContain('<img src="images/image-1.png"');
    expect(zip.file('OEBPS/images/image-1.png')).not.toBeNull();
    vi.unstubAllGlobals();
  });

  test('uploaded scene images are embedded; any other address is dropped and never fetched', async () => {
    const fetched = stubPngFetch();
    const data = sampleBook();
    data.chapters[0].scenes[0].content =
      '<p><img src="/asset/uploads%2Fgull.png" alt="">A gull</p>' +
      '<p><img src="https://example.com/track.png" alt="">Remote</p><p><img src="x">Relative</p>';
    const zip = await JSZip.loadAsync(await buildEpub(data, completeLayout(null)));
    expect(fetched).toEqual(['/asset/uploads%2Fgull.png']);
    const chapter = await zip.file('OEBPS/section-0005.xhtml')!.async('string');
    expect(chapter).toContain('<img src="images/image-1.png" alt="" />A gull');
    expect(chapter.match(/<img/g)).toHaveLength(1);
    expect(chapter).not.toMatch(/example\.com|src="x"/);
    expect(zip.file('OEBPS/images/image-1.png')).not.toBeNull();
    vi.unstubAllGlobals();
  });
});
