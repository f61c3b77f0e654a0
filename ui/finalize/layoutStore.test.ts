import { beforeEach, describe, expect, test } from 'vitest';
import { DEFAULT_LAYOUT } from '../export/layout';
import {
  cleanCoverUrl,
  completeStoredLayout,
  layoutFromAnswer,
  readMirror,
  writeMirror,
} from './layoutStore';

beforeEach(() => localStorage.clear());

describe('completing a stored document', () => {
  test('a document holding only the body size completes to the defaults', () => {
    const layout = completeStoredLayout({ fontSize: 12 });
    expect(layout).toEqual({ ...DEFAULT_LAYOUT, fontSize: 12 });
  });

  test.each([
    ['asterisks', 'asterism'],
    ['line', 'simple-line'],
    ['wave', 'wave'],
  ])('separator %s reads as %s', (stored, shown) => {
    expect(completeStoredLayout({ sectionSeparator: stored }).sectionSeparator).toBe(shown);
  });

  test('keys the defaults lack are kept; the stored object is left alone', () => {
    const stored = { sectionSeparator: 'line', extra: 1 };
    expect(completeStoredLayout(stored).extra).toBe(1);
    expect(stored.sectionSeparator).toBe('line');
  });

  test("the cover column's address wins over the document's when set", () => {
    expect(layoutFromAnswer({ coverImageUrl: 'a' }, 'b').coverImageUrl).toBe('b');
    expect(layoutFromAnswer({ coverImageUrl: 'a' }, '').coverImageUrl).toBe('a');
    expect(layoutFromAnswer({ coverImageUrl: 'a' }, null).coverImageUrl).toBe('a');
  });
});

describe('the local mirror', () => {
  test('the per-book key is read before the project key', () => {
    localStorage.setItem('finalize-layout:p', JSON.stringify({ fontSize: 14 }));
    expect(readMirror(localStorage, 'p', 'b')).toMatchObject({
      kind: 'found',
      layout: { fontSize: 14 },
    });
    writeMirror(localStorage, 'p', 'b', completeStoredLayout({ fontSize: 9 }));
    expect(JSON.parse(localStorage.getItem('finalize-layout:p:b')!).fontSize).toBe(9);
    expect(readMirror(localStorage, 'p', 'b')).toMatchObject({ layout: { fontSize: 9 } });
    // The older project-wide key is never rewritten.
    expect(JSON.parse(localStorage.getItem('finalize-layout:p')!).fontSize).toBe(14);
  });

  test('no mirror and an unparsable mirror are told apart', () => {
    expect(readMirror(localStorage, 'p', 'b').kind).toBe('none');
    localStorage.setItem('finalize-layout:p:b', '{nope');
    expect(readMirror(localStorage, 'p', 'b').kind).toBe('unreadable');
  });

  test('a storage that refuses writes is ignored', () => {
    const refusing = {
      setItem() {
        throw new Error('full');
      },
    } as unknown as Storage;
    expect(() => writeMirror(refusing, 'p', 'b', completeStoredLayout({}))).not.toThrow();
  });
});

describe('cleanCoverUrl', () => {
  test.each([
    [null, ''],
    ['', ''],
    [
      'https://acct.blob.core.windows.net/c/x.png?sig=abc',
      'https://acct.blob.core.windows.net/c/x.png',
    ],
    ['http://127.0.0.1:10000/dev/c/x.png?sv=1', 'http://127.0.0.1:10000/dev/c/x.png'],
    ['/asset/%2Fhome%2Fu%2Fuploads%2Fp%2Fa.png', '/asset/%2Fhome%2Fu%2Fuploads%2Fp%2Fa.png'],
    ['https://example.com/x.png?size=2', 'https://example.com/x.png?size=2'],
  ])('%s gives %s', (address, cleaned) => {
    expect(cleanCoverUrl(address)).toBe(cleaned);
  });
});
