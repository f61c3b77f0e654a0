import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import * as commands from '../shell/commands';
import { orderedWaitingSave } from '../shell/orderedWaitingSave';
import { ExportBookDialog } from './ExportBookDialog';
import * as txt from './exportTxt';
import * as epub from './exportEpub';
import { sampleBook } from './testData';

vi.mock('../shell/commands', () => ({
  fetchExportData: vi.fn(),
  listBookRevisions: vi.fn(),
  getBookRevision: vi.fn(),
}));
vi.mock('./exportTxt', () => ({ exportTxt: vi.fn() }));
vi.mock('./exportDocx', () => ({ exportDocx: vi.fn() }));
vi.mock('./exportEpub', () => ({ exportEpub: vi.fn() }));

const fetchExportData = vi.mocked(commands.fetchExportData);
const listBookRevisions = vi.mocked(commands.listBookRevisions);
const getBookRevision = vi.mocked(commands.getBookRevision);
const exportTxt = vi.mocked(txt.exportTxt);
const exportEpub = vi.mocked(epub.exportEpub);

const books = [
  { id: 'b1', title: 'Book One' },
  { id: 'b2', title: 'Book Two' },
];

function show(onClose = vi.fn()) {
  render(<ExportBookDialog open projectId="p1" books={books} onClose={onClose} />);
  return onClose;
}

const exportButton = () => screen.getByRole('button', { name: /^Export(ing\.\.\.)?$/ });
const card = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}`) });

beforeEach(() => {
  localStorage.clear();
  fetchExportData.mockResolvedValue(sampleBook());
  exportTxt.mockResolvedValue(true);
  exportEpub.mockResolvedValue(true);
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

test('renders nothing while closed', () => {
  const { container } = render(
    <ExportBookDialog open={false} projectId="p1" books={books} onClose={() => {}} />,
  );
  expect(container.innerHTML).toBe('');
});

describe('finalized style', () => {
  test('without a mirror the defaults are used, and success is reported', async () => {
    show();
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    expect(fetchExportData).toHaveBeenCalledWith('p1', 'b1', 'txt');
    const [, layout] = exportTxt.mock.calls[0];
    expect(layout.sectionSeparator).toBe('asterism');
    expect(layout.fontSize).toBe(11);
  });

  test("the book's mirror (else the project's) is completed and migrated", async () => {
    localStorage.setItem('finalize-layout:p1', JSON.stringify({ fontSize: 14 }));
    localStorage.setItem('finalize-layout:p1:b2', JSON.stringify({ sectionSeparator: 'line' }));
    show();
    fireEvent.click(card('EPUB'));
    fireEvent.click(exportButton());
    await screen.findByText('Exported as EPUB successfully!');
    expect(exportEpub.mock.calls[0][1]).toMatchObject({
      fontSize: 14,
      sectionSeparator: 'asterism',
    });
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'b2' } });
    fireEvent.click(exportButton());
    await waitFor(() => expect(exportEpub).toHaveBeenCalledTimes(2));
    expect(exportEpub.mock.calls[1][1]).toMatchObject({
      fontSize: 11,
      sectionSeparator: 'simple-line',
    });
  });
});

test('plain style exports with the plain layout', async () => {
  show();
  fireEvent.click(card('Plain'));
  fireEvent.click(exportButton());
  await screen.findByText('Exported as TXT successfully!');
  expect(exportTxt.mock.calls[0][1]).toMatchObject({
    showHalfTitle: false,
    showTitlePage: true,
    sectionSeparator: 'blank-line',
  });
});

describe('revision style', () => {
  test('selects the newest snapshot, reloads on a book change, exports its layout without renames', async () => {
    listBookRevisions.mockImplementation(async (_p, bookId) => ({
      revisions: [
        { id: `${bookId}-new`, name: 'Final', notes: null, created_at: '2026-12-01T10:00:00Z' },
        { id: `${bookId}-old`, name: 'Draft', notes: null, created_at: '' },
      ],
    }));
    getBookRevision.mockResolvedValue({
      id: 'b2-new',
      name: 'Final',
      layoutSettings: { sectionSeparator: 'line', fontSize: 13 },
      coverImageUrl: null,
      notes: null,
      createdAt: '2026-12-01T10:00:00Z',
    });
    show();
    fireEvent.click(card('From Revision'));
    const select = await screen.findByRole('combobox', { name: 'Revision' });
    expect((select as HTMLSelectElement).value).toBe('b1-new');
    expect(screen.getByRole('option', { name: 'Draft' })).toBeTruthy();
    expect(screen.getByRole('option', { name: /^Final — / })).toBeTruthy();

    fireEvent.change(screen.getAllByRole('combobox')[0], { target: { value: 'b2' } });
    await waitFor(() =>
      expect((screen.getByRole('combobox', { name: 'Revision' }) as HTMLSelectElement).value).toBe(
        'b2-new',
      ),
    );
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    expect(getBookRevision).toHaveBeenCalledWith('p1', 'b2', 'b2-new');
    expect(exportTxt.mock.calls[0][1]).toMatchObject({ fontSize: 13, sectionSeparator: 'line' });
  });

  test('an older snapshot chosen in the list is the one exported', async () => {
    listBookRevisions.mockResolvedValue({
      revisions: [
        { id: 'r-new', name: 'Final', notes: null, created_at: '' },
        { id: 'r-old', name: 'Draft', notes: null, created_at: '' },
      ],
    });
    getBookRevision.mockResolvedValue({
      id: 'r-old',
      name: 'Draft',
      layoutSettings: { fontSize: 9 },
      coverImageUrl: null,
      notes: null,
      createdAt: '',
    });
    show();
    fireEvent.click(card('From Revision'));
    const select = await screen.findByRole('combobox', { name: 'Revision' });
    fireEvent.change(select, { target: { value: 'r-old' } });
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    expect(getBookRevision.mock.calls).toEqual([['p1', 'b1', 'r-old']]);
  });

  test("a slow list for the book chosen before never replaces the current book's snapshots", async () => {
    let answerFirst: (value: Awaited<ReturnType<typeof listBookRevisions>>) => void = () => {};
    listBookRevisions.mockImplementation((_p, bookId) =>
      bookId === 'b1'
        ? new Promise((resolve) => (answerFirst = resolve))
        : Promise.resolve({
            revisions: [{ id: 'b2-rev', name: 'Two', notes: null, created_at: '' }],
          }),
    );
    getBookRevision.mockResolvedValue({
      id: 'b2-rev',
      name: 'Two',
      layoutSettings: { fontSize: 12 },
      coverImageUrl: null,
      notes: null,
      createdAt: '',
    });
    show();
    fireEvent.click(card('From Revision'));
    fireEvent.change(screen.getAllByRole('combobox')[0], { target: { value: 'b2' } });
    const select = await screen.findByRole('combobox', { name: 'Revision' });
    await waitFor(() => expect((select as HTMLSelectElement).value).toBe('b2-rev'));
    await act(async () =>
      answerFirst({ revisions: [{ id: 'b1-rev', name: 'One', notes: null, created_at: '' }] }),
    );
    expect(screen.queryByRole('option', { name: 'One' })).toBeNull();
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    expect(getBookRevision).toHaveBeenCalledWith('p1', 'b2', 'b2-rev');
  });

  test('no snapshots: the hint shows and Export is disabled', async () => {
    listBookRevisions.mockRejectedValue('database is locked');
    show();
    fireEvent.click(card('From Revision'));
    await screen.findByText('No saved revisions');
    screen.getByText('Save a revision in the Finalize tab first');
    expect((exportButton() as HTMLButtonElement).disabled).toBe(true);
  });

  test('a failing snapshot fetch exports with the defaults and says so beside the success', async () => {
    listBookRevisions.mockResolvedValue({
      revisions: [{ id: 'r1', name: 'One', notes: null, created_at: '' }],
    });
    getBookRevision.mockRejectedValue(
      'no rows returned by a query that expected to return at least one row',
    );
    show();
    fireEvent.click(card('From Revision'));
    await screen.findByRole('combobox', { name: 'Revision' });
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    screen.getByText('Failed to load revision settings. Using default layout.');
    expect(exportTxt.mock.calls[0][1].fontSize).toBe(11);
  });
});

test('failures: a plain-text rejection shows "Export failed", an Error its message; the dialog stays usable', async () => {
  fetchExportData.mockRejectedValueOnce(
    'no rows returned by a query that expected to return at least one row',
  );
  show();
  fireEvent.click(exportButton());
  await screen.findByText('Export failed');
  expect((exportButton() as HTMLButtonElement).disabled).toBe(false);

  exportTxt.mockRejectedValueOnce(new Error('Packing failed'));
  fireEvent.click(exportButton());
  await screen.findByText('Packing failed');
  expect(screen.queryByText('Export failed')).toBeNull();
});

test('the words waiting for their autosave are stored before the book is read; while they cannot be, nothing is exported', async () => {
  const order: string[] = [];
  fetchExportData.mockImplementation(async () => {
    order.push('read');
    return sampleBook();
  });
  const waiting = orderedWaitingSave(order);
  try {
    show();
    fireEvent.click(exportButton());
    expect((await screen.findByRole('alert')).textContent).toMatch(/^Not exported/);
    expect(order).toEqual(['save']);
    expect(exportTxt).not.toHaveBeenCalled();

    waiting.storeFromNowOn();
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    expect(order).toEqual(['save', 'save', 'read']);
  } finally {
    waiting.remove();
  }
});

test('a cancelled save dialog shows neither success nor failure', async () => {
  exportTxt.mockResolvedValueOnce(false);
  show();
  fireEvent.click(exportButton());
  await screen.findByRole('button', { name: 'Export' });
  expect(exportTxt).toHaveBeenCalledTimes(1);
  expect(screen.queryByRole('status')).toBeNull();
  expect(screen.queryByText('Export failed')).toBeNull();
});

test('busy while exporting; Cancel, the close button and the backdrop close the dialog', async () => {
  let finish: () => void = () => {};
  exportTxt.mockImplementationOnce(
    () => new Promise<boolean>((resolve) => (finish = () => resolve(true))),
  );
  const onClose = show();
  fireEvent.click(exportButton());
  await screen.findByRole('button', { name: 'Exporting...' });
  expect((exportButton() as HTMLButtonElement).disabled).toBe(true);
  finish();
  await screen.findByText('Exported as TXT successfully!');

  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  fireEvent.click(screen.getByRole('dialog'));
  expect(onClose).toHaveBeenCalledTimes(2);
  fireEvent.click(screen.getByRole('dialog').parentElement!);
  expect(onClose).toHaveBeenCalledTimes(3);
});

test('the success text clears itself after three seconds', async () => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  try {
    show();
    fireEvent.click(exportButton());
    await screen.findByText('Exported as TXT successfully!');
    await act(async () => {
      vi.advanceTimersByTime(2900);
    });
    expect(screen.queryByText('Exported as TXT successfully!')).not.toBeNull();
    await act(async () => {
      vi.advanceTimersByTime(200);
    });
    expect(screen.queryByText('Exported as TXT successfully!')).toBeNull();
  } finally {
    vi.useRealTimers();
  }
});
