import { expect, test, vi } from 'vitest';
import { buildTxt, exportTxt } from './exportTxt';
import { completeLayout } from './layout';
import { sampleBook } from './testData';

vi.mock('./exportUtils', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./exportUtils')>()),
  saveBlobToFile: vi.fn(),
}));
import { saveBlobToFile } from './exportUtils';

const rule = '-'.repeat(40);
const year = new Date().getFullYear();

test('default layout: every line in place', () => {
  const text = buildTxt(sampleBook(), completeLayout({ authorName: 'Ada Lane' }));
  expect(text.split('\n')).toEqual([
    '',
    'The Salt Road',
    '',
    '',
    'THE SALT ROAD',
    '=============',
    '',
    'by Ada Lane',
    '',
    '',
    `Copyright © ${year} Ada Lane`,
    'All rights reserved.',
    '',
    '',
    'CONTENTS',
    rule,
    '  Harbour',
    '  Inland <Road>',
    '',
    '',
    '',
    'Chapter 1: Harbour',
    rule,
    '',
    'The tide was out.',
    'Gulls & nets.',
    '',
    'Noon',
    'Said she.',
    '',
    '',
    'Chapter 2: Inland <Road>',
    rule,
    '',
  ]);
});

test('matter texts, back matter order and blank rules', () => {
  const layout = completeLayout({
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: true,
    copyrightText: '<p>&nbsp;</p>',
    showDedicationPage: true,
    dedicationText: '<p>For <em>M.</em></p>',
    showEpigraphPage: true,
    epigraphText: '<p></p>',
    epigraphAttribution: 'Nobody',
    showForewordPage: true,
    forewordText: 'A word first.',
    showTableOfContents: false,
    showGlossaryPage: true,
    glossaryText: '<p>Tide: water.</p>',
    showAboutAuthor: true,
    aboutAuthorText: '<p>Lives by the sea.</p>',
  });
  const data = sampleBook();
  data.chapters = [data.chapters[1]];
  expect(buildTxt(data, layout).split('\n')).toEqual([
    'THE SALT ROAD',
    '=============',
    '',
    `Copyright © ${year} the author`,
    'All rights reserved.',
    '',
    '',
    'For M.',
    '',
    '',
    'FOREWORD',
    rule,
    '',
    'A word first.',
    '',
    '',
    '',
    'Chapter 1: Inland <Road>',
    rule,
    '',
    '',
    'ABOUT THE AUTHOR',
    rule,
    '',
    'Lives by the sea.',
    '',
    '',
    'GLOSSARY',
    rule,
    '',
    'Tide: water.',
    '',
  ]);
});

test('an empty paragraph scene adds two empty lines; no page break writes its label', () => {
  const pageBreak =
    '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';
  const data = sampleBook();
  data.chapters = [
    {
      ...data.chapters[0],
      scenes: [
        { id: 'a', title: '', content: '<p></p>', sequence: 0, word_count: 0 },
        {
          id: 'b',
          title: '',
          content: `<p>Before</p>${pageBreak}<p>Between</p>${pageBreak}<p>After</p>`,
          sequence: 1,
          word_count: 2,
        },
      ],
    },
  ];
  const layout = completeLayout({
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showTableOfContents: false,
  });
  expect(buildTxt(data, layout)).toBe(
    [
      'THE SALT ROAD',
      '=============',
      '',
      '',
      'Chapter 1: Harbour',
      rule,
      '',
      '',
      '',
      'Before\nBetween\nAfter',
      '',
    ].join('\n'),
  );
});

test('exportTxt saves UTF-8 text without a byte-order mark under the title', async () => {
  await exportTxt(sampleBook(), completeLayout(null));
  const [blob, name] = vi.mocked(saveBlobToFile).mock.calls[0];
  expect(name).toBe('The_Salt_Road.txt');
  expect(blob.type).toBe('text/plain;charset=utf-8');
  const bytes = new Uint8Array(await blob.arrayBuffer());
  expect(Array.from(bytes.slice(0, 3))).not.toEqual([0xef, 0xbb, 0xbf]);
  expect(new TextDecoder().decode(bytes)).toContain('Copyright ©');
});

test('a title page without author, a written copyright and an epigraph without attribution', () => {
  const layout = completeLayout({
    showHalfTitle: false,
    showTitlePage: true,
    authorName: '',
    showCopyrightPage: true,
    copyrightText: '<p>© 2020 Ada &amp; Co.</p><p>Some rights kept.</p>',
    showEpigraphPage: true,
    epigraphText: '<p>The sea <em>remembers</em>.</p>',
    epigraphAttribution: '',
    showTableOfContents: false,
  });
  const data = sampleBook();
  data.chapters = [];
  expect(buildTxt(data, layout).split('\n')).toEqual([
    'THE SALT ROAD',
    '=============',
    '',
    '',
    '© 2020 Ada & Co.',
    'Some rights kept.',
    '',
    '',
    'The sea remembers.',
    '',
    '',
  ]);
});

test('an epigraph is followed by its attribution', () => {
  const layout = completeLayout({
    showHalfTitle: false,
    showTitlePage: false,
    showCopyrightPage: false,
    showEpigraphPage: true,
    epigraphText: '<p>The sea <em>remembers</em>.</p>',
    epigraphAttribution: 'Old saying',
    showTableOfContents: false,
  });
  const data = sampleBook();
  data.chapters = [];
  expect(buildTxt(data, layout).split('\n')).toEqual([
    'THE SALT ROAD',
    '=============',
    '',
    'The sea remembers.',
    '— Old saying',
    '',
    '',
  ]);
});

test.each([
  ['accents written as combining marks', 'Cafe\u0301 Ame\u0301lie', 11],
  ['an emoji family and a flag', 'Home 👨‍👩‍👧 🇳🇴', 8],
  ['CJK characters', '海辺の道', 4],
])('the title rule counts the characters the author sees: %s', (_, title, length) => {
  const data = sampleBook();
  data.book.title = title;
  const lines = buildTxt(data, completeLayout({ showHalfTitle: false })).split('\n');
  expect(lines.slice(0, 2)).toEqual([title.toUpperCase(), '='.repeat(length)]);
});

test('an author name of only spaces is no author: no "by" line', () => {
  const lines = buildTxt(
    sampleBook(),
    completeLayout({ authorName: ' \t ', showHalfTitle: false }),
  );
  expect(lines.split('\n').slice(0, 4)).toEqual(['THE SALT ROAD', '=============', '', '']);
});
