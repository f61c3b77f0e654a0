import { afterEach, describe, expect, test, vi } from 'vitest';
import {
  bareTextParagraphs,
  escapeHtml,
  htmlToPlainText,
  imageUrlToDataUrl,
  matterHtmlOrEscaped,
  sanitizeFileName,
  saveBlobToFile,
  separatorGlyph,
  sizedSvgText,
} from './exportUtils';

vi.mock('../shell/bridge', () => ({ saveDialog: vi.fn(), writeFile: vi.fn() }));
import { saveDialog, writeFile } from '../shell/bridge';

afterEach(() => vi.clearAllMocks());

describe('htmlToPlainText', () => {
  test.each([
    ['', ''],
    ['<p>One</p><p>Two</p>', 'One\nTwo'],
    ['<p>a&nbsp;&amp;&nbsp;b</p>', 'a & b'],
    ['<p>x&amp;lt;y</p>', 'x<y'],
    ['<P>Up</P><BR/>line<br>next', 'Up\n\nline\nnext'],
    ['<p>A</p><p></p><p></p><p></p><p>B</p>', 'A\n\nB'],
    ['<h1>T</h1><ul><li>i</li><li>j</li></ul>', 'T\ni\nj'],
    ['<p>&quot;q&quot; &#39;s&#39; &mdash; &ndash; &hellip;</p>', '"q" \'s\' — – …'],
  ])('%j', (html, text) => expect(htmlToPlainText(html)).toBe(text));

  test('absent text', () => expect(htmlToPlainText(null)).toBe(''));
});

test.each([
  ['My Book: Part 2!', 'My_Book_Part_2'],
  ['  spaced   out  ', 'spaced_out'],
  ['Ünïcödé — ☃', 'ncd'],
  ['—☃—', 'Untitled'],
  ['Οδύσσεια', 'Untitled'],
  ['', 'Untitled'],
  ['keep_this-one', 'keep_this-one'],
])('sanitizeFileName(%j)', (title, name) => expect(sanitizeFileName(title)).toBe(name));

test('a long title gives a name the file system takes, extension included', () => {
  expect(sanitizeFileName('a'.repeat(10_000))).toBe('a'.repeat(200));
  // No separator is left hanging where the cut falls.
  expect(sanitizeFileName(`${'b'.repeat(199)} tail`)).toBe('b'.repeat(199));
  expect(sanitizeFileName(`${'é'.repeat(300)}Ends`)).toBe('Ends');
});

test('escapeHtml and matter markup', () => {
  expect(escapeHtml('a & <b> "c"')).toBe('a &amp; &lt;b&gt; &quot;c&quot;');
  expect(matterHtmlOrEscaped('  <p>Kept <em>as</em> is</p> ')).toBe('<p>Kept <em>as</em> is</p>');
  expect(matterHtmlOrEscaped('Fish & <chips>')).toBe('Fish &amp; &lt;chips&gt;');
});

// A scene stored as plain text: a line holding only spaces still parts two paragraphs.
test.each([
  ['One.\n\nTwo.', ['One.', 'Two.']],
  ['One.\n  \t\nTwo.', ['One.', 'Two.']],
  ['  a\n   b  ', ['a b']],
  ['\n \n\n', []],
])('bare text %j reads as paragraphs %j', (text, paragraphs) =>
  expect(bareTextParagraphs(text)).toEqual(paragraphs),
);

test('separator glyphs', () => {
  expect(
    [
      'asterism',
      'three-dots',
      'double-line',
      'diamond',
      'star',
      'wave',
      'custom-image',
      'blank-line',
    ].map(separatorGlyph),
  ).toEqual(['⁂', '• • •', '———', '◇', '★', '~', '* * *', '* * *']);
});

describe('saveBlobToFile', () => {
  test('asks with the name and its extension, then writes the bytes', async () => {
    vi.mocked(saveDialog).mockResolvedValue('/saved/Book.epub');
    await expect(saveBlobToFile(new Blob([new Uint8Array([1, 2, 3])]), 'Book.epub')).resolves.toBe(
      true,
    );
    expect(saveDialog).toHaveBeenCalledWith({
      defaultPath: 'Book.epub',
      filters: [{ name: 'EPUB', extensions: ['epub'] }],
    });
    expect(writeFile).toHaveBeenCalledWith('/saved/Book.epub', new Uint8Array([1, 2, 3]));
  });

  test('a cancelled dialog writes nothing and says so', async () => {
    vi.mocked(saveDialog).mockResolvedValue(null);
    await expect(saveBlobToFile(new Blob(['x']), 'noext')).resolves.toBe(false);
    expect(saveDialog).toHaveBeenCalledWith({ defaultPath: 'noext', filters: undefined });
    expect(writeFile).not.toHaveBeenCalled();
  });

  test('a failing write reaches the caller', async () => {
    vi.mocked(saveDialog).mockResolvedValue('/x.txt');
    vi.mocked(writeFile).mockRejectedValue('disk full');
    await expect(saveBlobToFile(new Blob(['x']), 'x.txt')).rejects.toBe('disk full');
  });
});

describe('imageUrlToDataUrl', () => {
  afterEach(() => vi.unstubAllGlobals());

  test('embeds the bytes with their media type', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(
        async () =>
          new Response(new Uint8Array([104, 105]), { headers: { 'content-type': 'image/gif' } }),
      ),
    );
    expect(await imageUrlToDataUrl('/asset/x')).toBe('data:image/gif;base64,aGk=');
  });

  test('keeps the address when the fetch fails or is refused', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('no', { status: 404 })),
    );
    expect(await imageUrlToDataUrl('/asset/missing')).toBe('/asset/missing');
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new Error('offline'))),
    );
    expect(await imageUrlToDataUrl('/asset/y')).toBe('/asset/y');
  });
});

test.each([
  [
    '<svg xmlns="x" width="100%" viewBox="0 0 1 1"><line stroke="currentColor"/></svg>',
    '<svg height="45" xmlns="x" width="300" viewBox="0 0 1 1"><line stroke="#3a3a3a"/></svg>',
  ],
  ['<svg viewBox="0 0 1 1"></svg>', '<svg height="45" width="300" viewBox="0 0 1 1"></svg>'],
  [
    '<svg width="20" height="5"><rect width="3"/></svg>',
    '<svg width="20" height="5"><rect width="3"/></svg>',
  ],
])('sizedSvgText(%j)', (svg, sized) => expect(sizedSvgText(svg, 300, 45)).toBe(sized));
