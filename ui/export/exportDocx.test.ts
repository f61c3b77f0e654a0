import JSZip from 'jszip';
import { describe, expect, test } from 'vitest';
import {
  buildDocx,
  buildDocxSpec,
  docxParagraphsFromHtml,
  type DocxParagraphSpec,
} from './exportDocx';
import { completeLayout } from './layout';
import { sampleBook } from './testData';

async function documentParts(bytes: Uint8Array) {
  const zip = await JSZip.loadAsync(bytes);
  const read = (name: string) => zip.file(name)?.async('string') ?? Promise.resolve('');
  return {
    names: Object.keys(zip.files),
    document: await read('word/document.xml'),
    settings: await read('word/settings.xml'),
    zip,
  };
}

/** A paragraph's text with its line breaks as line feeds (a line feed in a run's text, which a word processor shows as a space, as "⏎"). */
const lines = (p: DocxParagraphSpec) =>
  p.runs.map((r) => '\n'.repeat(r.lineBreaks ?? 0) + (r.text ?? '').replaceAll('\n', '⏎')).join('');

describe('docxParagraphsFromHtml', () => {
  // A paragraph holds its line breaks, and the items of a list or the paragraphs
  // of a callout each start a line: their words never run together.
  test.each([
    ['<p>Line<br>two</p>', ['Line\ntwo']],
    ['<p>a<br><br>b<br></p><p><br></p>', ['a\n\nb']],
    ['<ul><li><p>Nets</p></li><li><p>Ropes</p></li></ul>', ['Nets\nRopes']],
    ['<ol><li>First <em>light</em></li><li>Second bell</li></ol>', ['First light\nSecond bell']],
    [
      '<div class="callout-box" data-callout="true"><p>Note one.</p><p>Note two.</p></div>',
      ['Note one.\nNote two.'],
    ],
    ['<blockquote><p>Q</p></blockquote><p>After</p>', ['Q', 'After']],
    // Text ahead of a block inside the same element (pasted or imported markup).
    ['<blockquote>Said she,<p>and left.</p></blockquote>', ['Said she,\nand left.']],
    // ...and text after one.
    ['<blockquote><p>Said she,</p>and left.</blockquote>', ['Said she,\nand left.']],
    ['<pre><code>code\n  block\n</code></pre>', ['code\n  block']],
    // A scene stored as plain text reads as the print preview shows it.
    [
      '  bare text first\n\n then a second\npart of it \n',
      ['bare text first', 'then a second part of it'],
    ],
    // The print preview's own chapter heading: the document writes its own.
    ['<div class="inline-chapter-header"><h1>Harbour</h1></div><p>Text</p>', ['Text']],
  ])('%j reads as %j', (html, expected) => {
    expect(docxParagraphsFromHtml(html, 'Lora', 22, 1.5, 'left').map(lines)).toEqual(expected);
  });

  test('one paragraph per top-level block, with formatting flags carried down', () => {
    const paragraphs = docxParagraphsFromHtml(
      '<p>A <strong>b<em>c</em></strong> <u>d</u> <del>e</del></p>loose text' +
        '<h2>Head</h2><blockquote><p>Q</p></blockquote><ul><li>one</li><li>two</li></ul>' +
        '<p><br></p><div class="scene-separator">*</div><p><sup class="footnote-marker"></sup></p>' +
        '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
      'Lora',
      22,
      1.5,
      'justify',
    );
    expect(paragraphs.map((p) => (p.pageBreak ? 'BREAK' : lines(p)))).toEqual([
      'A bc d e',
      'loose text',
      'Head',
      'Q',
      'one\ntwo',
      'BREAK',
    ]);
    const [first, , heading, quote] = paragraphs;
    expect(first.alignment).toBe('justify');
    expect(first.spacing).toEqual({ after: 110, line: 360 });
    expect(
      first.runs.map((r) => [r.text, !!r.bold, !!r.italics, !!r.underline, !!r.strike]),
    ).toEqual([
      ['A ', false, false, false, false],
      ['b', true, false, false, false],
      ['c', true, true, false, false],
      [' ', false, false, false, false],
      ['d', false, false, true, false],
      [' ', false, false, false, false],
      ['e', false, false, false, true],
    ]);
    expect(first.runs[0]).toMatchObject({ font: 'Lora', size: 22 });
    expect(heading.heading).toBe(2);
    expect(quote.indentLeft).toBe(720);
  });

  test('bold inside italics keeps its italics', () => {
    const [p] = docxParagraphsFromHtml(
      '<p><em>a <strong>b</strong></em> <i><b><u>c</u></b></i></p>',
      'Lora',
      22,
      1.5,
      'left',
    );
    expect(p.runs.map((r) => [r.text, !!r.bold, !!r.italics, !!r.underline])).toEqual([
      ['a ', false, true, false],
      ['b', true, true, false],
      [' ', false, false, false],
      ['c', true, true, true],
    ]);
  });

  test('alignment styles in the HTML are not read', () => {
    const [p] = docxParagraphsFromHtml(
      '<p style="text-align:center">x</p>',
      'Georgia',
      24,
      1.6,
      'left',
    );
    expect(p.alignment).toBe('left');
  });
});

describe('buildDocxSpec', () => {
  test('a dedication or epigraph of several paragraphs keeps each on a line of its own', () => {
    const spec = buildDocxSpec(
      sampleBook(),
      completeLayout({
        showTitlePage: false,
        showCopyrightPage: false,
        showDedicationPage: true,
        dedicationText: '<p>For Mum.</p><p>And for <em>Dad</em>.</p>',
        showEpigraphPage: true,
        epigraphText: '<p>The sea</p><p>has voices.</p>',
      }),
    );
    const italic = spec.sections[0].children.filter(
      (p) => p.runs.length > 0 && p.runs.every((r) => r.italics),
    );
    expect(italic.map(lines)).toEqual(['For Mum.\nAnd for Dad.', 'The sea\nhas voices.']);
  });

  test('page setup, chapter sections, separators and page numbers', () => {
    const spec = buildDocxSpec(
      sampleBook(),
      completeLayout({ pageNumberPosition: 'bottom-outer' }),
    );
    expect(spec.page).toEqual({
      width: 8640,
      height: 12960,
      margin: { top: 1080, bottom: 1080, left: 1440, right: 900, gutter: 0 },
    });
    // front matter, then two chapters; no back matter
    expect(spec.sections.map((s) => s.type ?? 'none')).toEqual(['none', 'oddPage', 'oddPage']);
    const chapter = spec.sections[1];
    expect(chapter.header[0].runs[0]).toMatchObject({ text: 'HARBOUR', color: '999999', size: 16 });
    expect(chapter.footer[0].alignment).toBe('right');
    expect(chapter.footer[0].runs[0].pageNumber).toBe(true);
    const texts = chapter.children.map((p) =>
      p.pageBreak ? 'BREAK' : p.runs.map((r) => r.text).join(''),
    );
    // the empty second scene is skipped; the third gets a page break and the separator
    expect(texts).toEqual([
      'Harbour',
      'BREAK',
      'The tide was out.',
      'Gulls & nets.',
      'BREAK',
      '⁂',
      'Noon',
      'Said she.',
    ]);
    expect(chapter.children[0].spacing).toEqual({ before: 3600, after: 720 });
  });

  test('a half title alone: one title paragraph and one page break; top-outer number alone in the header', () => {
    const layout = completeLayout({
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
      showRunningHeaders: false,
      pageNumberPosition: 'top-outer',
      chapterStart: 'any',
      sectionSeparator: 'blank-line',
      sceneStartsNewPage: false,
    });
    const spec = buildDocxSpec(sampleBook(), layout);
    const front = spec.sections[0].children;
    expect(front).toHaveLength(2);
    expect(front[0]).toMatchObject({ alignment: 'center', spacing: { before: 4320 } });
    expect(front[0].runs[0]).toMatchObject({ text: 'The Salt Road', size: 44 });
    expect(front[1].pageBreak).toBe(true);
    expect(spec.sections[1].type).toBe('nextPage');
    expect(spec.sections[1].header).toHaveLength(1);
    expect(spec.sections[1].header[0].runs[0].pageNumber).toBe(true);
    expect(spec.sections[1].footer).toHaveLength(0);
    expect(spec.sections[1].children.some((p) => p.runs[0]?.text === '* * *')).toBe(true);
  });

  test.each([
    ['Ada Lane', ['The Salt Road', 'Ada Lane', 'BREAK']],
    // A name of only spaces is no name: no blank line of spaces under the title.
    [' \t ', ['The Salt Road', 'BREAK']],
  ])('a title page for the author %j', (authorName, expected) => {
    const layout = completeLayout({
      authorName,
      showHalfTitle: false,
      showCopyrightPage: false,
      showTableOfContents: false,
    });
    const front = buildDocxSpec(sampleBook(), layout).sections[0].children;
    expect(front.map((p) => (p.pageBreak ? 'BREAK' : lines(p)))).toEqual(expected);
  });

  test('without front matter the first chapter has no section type; back matter follows in its fixed order', () => {
    const layout = completeLayout({
      showHalfTitle: false,
      showTitlePage: false,
      showCopyrightPage: false,
      showTableOfContents: false,
      showAfterwordPage: true,
      afterwordText: '<p>After.</p>',
      showAlsoBy: true,
      alsoByText: 'Book one\nBook two',
    });
    const spec = buildDocxSpec(sampleBook(), layout);
    expect(spec.sections.map((s) => s.type ?? 'none')).toEqual(['none', 'oddPage', 'nextPage']);
    const back = spec.sections[2].children.map((p) => (p.pageBreak ? 'BREAK' : p.runs[0].text));
    expect(back).toEqual(['Also By', 'Book one', 'Book two', 'BREAK', 'Afterword', 'After.']);
  });
});

describe('buildDocx', () => {
  test('the packed file holds the document with its sections, runs and mirrored margins', async () => {
    const layout = completeLayout({ authorName: 'Ada Lane', chapterHeaderUnderline: true });
    const book = sampleBook();
    book.chapters[0].scenes[0].content += '<ul><li><p>Nets</p></li><li><p>Ropes</p></li></ul>';
    const { names, document, settings } = await documentParts(await buildDocx(book, layout));
    expect(names).toEqual(expect.arrayContaining(['[Content_Types].xml', 'word/document.xml']));
    expect(document).toContain('<w:pgSz w:w="8640" w:h="12960"');
    expect(document).toMatch(
      /<w:pgMar w:top="1080" w:right="900" w:bottom="1080" w:left="1440"[^>]*w:gutter="0"/,
    );
    expect(document).toContain('w:val="oddPage"');
    expect(document).toContain('Gulls &amp; nets.');
    expect(document).toContain('Inland &lt;Road&gt;');
    expect(document).toContain('<w:br w:type="page"/>');
    expect(document).toMatch(
      /<w:t xml:space="preserve">Nets<\/w:t>.*?<w:br\/><w:t xml:space="preserve">Ropes/,
    );
    expect(document).toContain('<w:u w:val="single"/>');
    expect(document).toContain('All rights reserved.');
    expect(settings).toMatch(/<w:displayBackgroundShape\/><w:mirrorMargins\/>/);
    // a well-formed part
    const parsed = new DOMParser().parseFromString(document, 'application/xml');
    expect(parsed.getElementsByTagName('parsererror')).toHaveLength(0);
    expect(parsed.getElementsByTagName('w:sectPr').length).toBe(3);
  });

  test('with running heads and no page numbers the back matter shows no running head', async () => {
    const layout = completeLayout({
      showRunningHeaders: true,
      showPageNumbers: false,
      showAfterwordPage: true,
      afterwordText: '<p>After.</p>',
    });
    const { document, zip } = await documentParts(await buildDocx(sampleBook(), layout));
    const rels = await zip.file('word/_rels/document.xml.rels')!.async('string');
    const target = (id: string) => new RegExp(`Id="${id}"[^>]*Target="([^"]+)"`).exec(rels)?.[1];
    const parsed = new DOMParser().parseFromString(document, 'application/xml');
    // Each section's own header text, or null when it has none and inherits the one before.
    const heads = await Promise.all(
      Array.from(parsed.getElementsByTagName('w:sectPr')).map(async (section) => {
        const ref = section.getElementsByTagName('w:headerReference')[0];
        if (!ref) return null;
        const part = await zip.file(`word/${target(ref.getAttribute('r:id')!)}`)!.async('string');
        return new DOMParser().parseFromString(part, 'application/xml').documentElement.textContent;
      }),
    );
    expect(heads).toEqual([null, 'HARBOUR', 'INLAND <ROAD>', '']);
    expect(document).not.toContain('w:footerReference');
  });

  test('characters XML does not allow are dropped from every part', async () => {
    const data = sampleBook();
    data.book.title = 'Salt\uffff Road';
    data.chapters[0].title = 'Har\ud800bour';
    data.chapters[0].scenes[0].content = '<p>Tide\ufffe out\u0001 \udc00\ud83d\ude00</p>';
    const layout = completeLayout({ fontFamily: 'Odd\uffffFace', authorName: 'Ada\ud800 Lane' });
    const { zip } = await documentParts(await buildDocx(data, layout));
    const invalid =
      // eslint-disable-next-line no-control-regex
      /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
    const parts = Object.keys(zip.files).filter((name) => /\.(xml|rels)$/.test(name));
    for (const name of parts) {
      const xml = await zip.file(name)!.async('string');
      expect(invalid.test(xml), name).toBe(false);
      const parsed = new DOMParser().parseFromString(xml, 'application/xml');
      expect(parsed.getElementsByTagName('parsererror'), name).toHaveLength(0);
    }
    const document = await zip.file('word/document.xml')!.async('string');
    expect(document).toContain('Tide out \ud83d\ude00');
    expect(document).toContain('Harbour');
  });
});
