import { afterEach, describe, expect, it, vi } from 'vitest';
import { convertFileSrc, invoke, joinPath, saveDialog, writeFile } from './bridge';
import { resetGenerationForTests, STALE_DATABASE, useDatabaseReplaced } from './databaseGeneration';
import { renderHook } from '@testing-library/react';

function answering(status: number, body: string) {
  const fetchMock = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

afterEach(() => vi.unstubAllGlobals());

describe('invoke', () => {
  it('posts the arguments as JSON to /ipc/<command> and resolves with the answer', async () => {
    const fetchMock = answering(200, '[{"id":"p1"}]');
    await expect(invoke('list_projects', { a: 1, gone: undefined, kept: null })).resolves.toEqual([
      { id: 'p1' },
    ]);
    const [address, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(address).toBe('/ipc/list_projects');
    expect(init.method).toBe('POST');
    expect(init.body).toBe('{"a":1,"kept":null}');
  });

  it('sends an empty object when no arguments are given, and reads null answers', async () => {
    const fetchMock = answering(200, 'null');
    await expect(invoke('delete_daily_goal')).resolves.toBeNull();
    expect((fetchMock.mock.calls[0] as unknown as [string, RequestInit])[1].body).toBe('{}');
  });

  it.each([
    [400, '"Command nope not found"', 'Command nope not found'],
    [
      400,
      '"invalid args `id` for command `get_book`: missing"',
      'invalid args `id` for command `get_book`: missing',
    ],
    [403, 'Forbidden', 'Forbidden'],
    [500, '', 'Request failed with status 500'],
  ])('a status %i with body %j rejects with the plain text', async (status, body, text) => {
    answering(status, body);
    await expect(invoke('x')).rejects.toBe(text);
  });

  it.each([
    ['a lone high half', 'a \uD83D b', 'a \uFFFD b'],
    ['a lone low half', '\uDE00 b', '\uFFFD b'],
    ['two high halves before a low one', '\uD83D\uD83D\uDE00', '\uFFFD\uD83D\uDE00'],
    ['a whole emoji', 'a \uD83D\uDE00', 'a \uD83D\uDE00'],
    ['a typed escape', 'a \\ud83d', 'a \\ud83d'],
  ])('sends %s as well-formed text', async (_case, typed, sent) => {
    const fetchMock = answering(200, 'null');
    await invoke('update_scene', { id: 's1', content: typed, nested: [{ text: typed }] });
    const body = (fetchMock.mock.calls[0] as unknown as [string, RequestInit])[1].body as string;
    expect(body).toBe(JSON.stringify({ id: 's1', content: sent, nested: [{ text: sent }] }));
  });

  it('asks for keepalive (a send that outlives the page) only when the body is small enough for it', async () => {
    const fetchMock = answering(200, 'null');
    await invoke('update_scene', { id: 's1', content: 'short' }, { keepalive: true });
    await invoke('update_scene', { id: 's1', content: 'x'.repeat(70 * 1024) }, { keepalive: true });
    await invoke('update_scene', { id: 's1', content: 'short' });
    const inits = fetchMock.mock.calls.map((call) => (call as unknown as [string, RequestInit])[1]);
    expect(inits.map((init) => init.keepalive === true)).toEqual([true, false, false]);
  });

  it('rejects with a text when a success carries no JSON', async () => {
    answering(200, '<html>');
    await expect(invoke('x')).rejects.toBe('Unreadable answer from /ipc/x: <html>');
  });

  it('rejects with a text when the request cannot be made', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))),
    );
    await expect(invoke('x')).rejects.toBe('Request to /ipc/x failed: Failed to fetch');
  });
});

describe('shell services', () => {
  it('joins path pieces through /shell/join_path', async () => {
    const fetchMock = answering(200, '"/a/b"');
    await expect(joinPath('/a', 'b')).resolves.toBe('/a/b');
    const [address, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(address).toBe('/shell/join_path');
    expect(init.body).toBe('{"parts":["/a","b"]}');
  });

  it('writes raw bytes, never a blob, with the target path in the query', async () => {
    const fetchMock = answering(200, 'null');
    await writeFile('/data/up loads/ä.png', new Uint8Array([1, 2, 3]));
    const [address, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(address).toBe('/shell/write_file?path=%2Fdata%2Fup%20loads%2F%C3%A4.png');
    expect(init.body).toBeInstanceOf(Uint8Array);
    expect(init.body).toEqual(new Uint8Array([1, 2, 3]));
    expect(init.headers).toMatchObject({ 'X-Vesprel-Body': 'inline' });
  });

  it('answers null for a cancelled save dialog', async () => {
    answering(200, 'null');
    await expect(saveDialog({ defaultPath: 'Book.epub' })).resolves.toBeNull();
  });

  it('makes asset addresses from absolute paths', () => {
    expect(convertFileSrc('/data/uploads/p/a b.png')).toBe(
      '/asset/%2Fdata%2Fuploads%2Fp%2Fa%20b.png',
    );
  });
});

describe('database generation', () => {
  afterEach(() => resetGenerationForTests());

  it('sends the generation of the first answer with every later command, and turns the notice on when refused', async () => {
    const fetchMock = vi.fn(
      async () => new Response('null', { status: 200, headers: { 'X-Vesprel-Database': '3' } }),
    );
    vi.stubGlobal('fetch', fetchMock);
    const notice = renderHook(() => useDatabaseReplaced());
    await invoke('list_projects');
    fetchMock.mockImplementation(
      async () => new Response('null', { status: 200, headers: { 'X-Vesprel-Database': '4' } }),
    );
    await invoke('list_projects');
    await invoke('list_projects');
    const sent = (i: number) =>
      (
        (fetchMock.mock.calls[i] as unknown as [string, RequestInit])[1].headers as Record<
          string,
          string
        >
      )['X-Vesprel-Database'];
    expect([sent(0), sent(1), sent(2)]).toEqual([undefined, '3', '3']);
    expect(notice.result.current).toBe(false);

    fetchMock.mockImplementation(
      async () => new Response(JSON.stringify(STALE_DATABASE), { status: 400 }),
    );
    await expect(invoke('update_scene')).rejects.toBe(STALE_DATABASE);
    notice.rerender();
    expect(notice.result.current).toBe(true);
  });
});
