import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { ModeContext, type ModeContextValue } from '../shell/ModeContext';
import type { Book, CanvasData } from '../shell/records';
import { flushBeforeClose } from '../shell/beforeClose';
import { emptyData } from '../canvas/testData';
import { FinalizeWorkspace } from './FinalizeWorkspace';

vi.mock('../shell/bridge', () => ({ invoke: vi.fn(), commandsAnswered: async () => undefined }));
const invoke = vi.mocked(bridge.invoke);

const book = (id: string, title: string): Book =>
  ({ id, project_id: 'p', title, description: null, sequence: 0 }) as Book;

function canvas(books: Book[]): CanvasData {
  return { ...emptyData(), books };
}

const content = {
  book: { id: 'b1', title: 'One', description: null },
  chapters: [
    {
      id: 'c1',
      title: 'Start',
      sequence: 0,
      image_url: null,
      scenes: [{ id: 's1', title: '', content: '<p>Hello</p>', sequence: 0, word_count: 1 }],
    },
  ],
};

type Handler = (args: Record<string, unknown>) => unknown;
function answer(handlers: Record<string, Handler>) {
  invoke.mockImplementation(async (command: string, args?: unknown) => {
    const handler = handlers[command];
    if (!handler) throw `unexpected ${command}`;
    return handler((args ?? {}) as Record<string, unknown>) as never;
  });
}
const calls = (command: string) =>
  invoke.mock.calls.filter(([c]) => c === command).map(([, a]) => a);

function renderWorkspace(books: Book[]) {
  const value = {
    projectId: 'p',
    canvasData: canvas(books),
  } as unknown as ModeContextValue;
  return render(
    <ModeContext.Provider value={value}>
      <FinalizeWorkspace />
    </ModeContext.Provider>,
  );
}

const sizeField = () => screen.getByLabelText('Size (pt)') as HTMLInputElement;

beforeEach(() => {
  vi.stubGlobal('matchMedia', () => ({
    matches: false,
    addEventListener() {},
    removeEventListener() {},
  }));
  localStorage.clear();
  invoke.mockReset();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('FinalizeWorkspace', () => {
  test('a project without books asks for one and sends no command', () => {
    renderWorkspace([]);
    expect(screen.getByText('Select a book to preview its layout')).toBeTruthy();
    expect(invoke).not.toHaveBeenCalled();
  });

  test('three quick changes send one save carrying the last; the mirror follows each', async () => {
    answer({
      get_book_layout_settings: () => ({ layoutSettings: { fontSize: 11 }, coverImageUrl: null }),
      get_export_data: () => content,
      list_book_revisions: () => [],
      save_book_layout_settings: () => null,
    });
    renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(sizeField().value).toBe('11'));
    for (const size of ['12', '13', '14'])
      fireEvent.change(sizeField(), { target: { value: size } });
    expect(JSON.parse(localStorage.getItem('finalize-layout:p:b1')!).fontSize).toBe(14);
    expect(calls('save_book_layout_settings')).toHaveLength(0);
    await waitFor(() => expect(calls('save_book_layout_settings')).toHaveLength(1), {
      timeout: 2000,
    });
    await new Promise((r) => setTimeout(r, 900));
    const saves = calls('save_book_layout_settings') as { layoutSettings: { fontSize: number } }[];
    expect(saves).toHaveLength(1);
    expect(saves[0].layoutSettings.fontSize).toBe(14);
  });

  test('a waiting save goes out at once when the window closes or the workspace goes away', async () => {
    answer({
      get_book_layout_settings: () => ({ layoutSettings: { fontSize: 11 }, coverImageUrl: null }),
      get_export_data: () => content,
      list_book_revisions: () => [],
      save_book_layout_settings: () => null,
    });
    const view = renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(sizeField().value).toBe('11'));
    fireEvent.change(sizeField(), { target: { value: '12' } });
    await flushBeforeClose();
    expect(calls('save_book_layout_settings')).toHaveLength(1);
    fireEvent.change(sizeField(), { target: { value: '13' } });
    view.unmount();
    const saves = calls('save_book_layout_settings') as { layoutSettings: { fontSize: number } }[];
    expect(saves.map((s) => s.layoutSettings.fontSize)).toEqual([12, 13]);
    await flushBeforeClose();
    expect(calls('save_book_layout_settings')).toHaveLength(2);
  });

  test('no stored document: the project-wide mirror is shown and copied into the database', async () => {
    localStorage.setItem(
      'finalize-layout:p',
      JSON.stringify({ fontSize: 15, sectionSeparator: 'line' }),
    );
    answer({
      get_book_layout_settings: () => ({ layoutSettings: null, coverImageUrl: null }),
      get_export_data: () => content,
      list_book_revisions: () => [],
      save_book_layout_settings: () => null,
    });
    renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(calls('save_book_layout_settings')).toHaveLength(1));
    const [saved] = calls('save_book_layout_settings') as {
      layoutSettings: Record<string, unknown>;
      coverImageUrl: unknown;
    }[];
    expect(saved.layoutSettings).toMatchObject({ fontSize: 15, sectionSeparator: 'simple-line' });
    expect(saved.coverImageUrl).toBeNull();
    await waitFor(() => expect(localStorage.getItem('finalize-layout:p:b1')).not.toBeNull());
    expect(sizeField().value).toBe('15');
  });

  test('a failing load shows the mirror and saves nothing', async () => {
    localStorage.setItem('finalize-layout:p:b1', JSON.stringify({ fontSize: 9 }));
    answer({
      get_book_layout_settings: () => {
        throw 'database is locked';
      },
      get_export_data: () => content,
      list_book_revisions: () => [],
    });
    renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(sizeField().value).toBe('9'));
    await new Promise((r) => setTimeout(r, 100));
    expect(calls('save_book_layout_settings')).toHaveLength(0);
  });

  test('a restore cancels the save still waiting for its timer', async () => {
    answer({
      get_book_layout_settings: () => ({ layoutSettings: { fontSize: 11 }, coverImageUrl: null }),
      get_export_data: () => content,
      list_book_revisions: () => [
        { id: 'r1', name: 'Old', notes: null, created_at: '2026-01-02T10:00:00Z' },
      ],
      restore_book_revision: () => ({
        ok: true,
        layoutSettings: { fontSize: 10 },
        coverImageUrl: '/asset/c',
      }),
      save_book_layout_settings: () => null,
    });
    renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(sizeField().value).toBe('11'));
    // The menu opens first, so the restore follows the change well within its timer.
    fireEvent.click(await screen.findByRole('button', { name: /Revisions \(1\)/ }));
    const restore = screen.getByRole('button', { name: 'Restore' });
    fireEvent.change(sizeField(), { target: { value: '16' } });
    await act(async () => {
      fireEvent.click(restore);
    });
    await waitFor(() => expect(sizeField().value).toBe('10'));
    expect(JSON.parse(localStorage.getItem('finalize-layout:p:b1')!)).toMatchObject({
      fontSize: 10,
      coverImageUrl: '/asset/c',
    });
    await new Promise((r) => setTimeout(r, 1000));
    expect(calls('save_book_layout_settings')).toHaveLength(0);
  });

  test('a stored document with a number for the font and the page orders opens every tab', async () => {
    answer({
      get_book_layout_settings: () => ({
        layoutSettings: {
          fontFamily: 12,
          frontMatterOrder: 5,
          backMatterOrder: { a: 1 },
          fontSize: 13,
        },
        coverImageUrl: null,
      }),
      get_export_data: () => content,
      list_book_revisions: () => [],
    });
    renderWorkspace([book('b1', 'One')]);
    await waitFor(() => expect(sizeField().value).toBe('13'));
    for (const tab of ['Content', 'Design', 'More', 'Page']) {
      fireEvent.click(screen.getByRole('tab', { name: tab }));
      expect(screen.getByRole('tab', { name: tab }).getAttribute('aria-selected')).toBe('true');
    }
    fireEvent.click(screen.getByRole('tab', { name: 'Content' }));
    expect(screen.getAllByText('Page Order (drag to reorder)')).toHaveLength(2);
    expect(calls('save_book_layout_settings')).toHaveLength(0);
  });

  test('a failed content load shows its text and Retry loads again', async () => {
    let fail = true;
    answer({
      get_book_layout_settings: () => ({ layoutSettings: null, coverImageUrl: null }),
      get_export_data: () => {
        if (fail) throw 'no rows returned by a query that expected to return at least one row';
        return content;
      },
      list_book_revisions: () => [],
    });
    renderWorkspace([book('b1', 'One')]);
    await screen.findByText('Failed to load content');
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await screen.findByRole('button', { name: 'Print' });
  });
});
