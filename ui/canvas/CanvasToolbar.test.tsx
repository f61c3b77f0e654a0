import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CanvasToolbar, type CanvasToolbarProps } from './CanvasToolbar';
import { book, chapter, emptyData, scene } from './testData';

beforeEach(() => {
  vi.stubGlobal('matchMedia', () => ({
    matches: false,
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function setup(overrides: Partial<CanvasToolbarProps> = {}) {
  const data = emptyData();
  data.books = [book('b1', 0, 'The Book')];
  data.chapters = [chapter('c1', 'b1', 0)];
  data.scenes = [{ ...scene('s1', 'c1', 'b1', 0), title: 'Harbour at dusk' }];
  const props: CanvasToolbarProps = {
    data,
    onCreateEntity: vi.fn(),
    onContextMenu: vi.fn(),
    onReparent: vi.fn(),
    onReorderScenes: vi.fn(),
    onOpenInEditor: vi.fn(),
    onOpenCharacterModal: vi.fn(),
    onOpenPlaceModal: vi.fn(),
    onOpenBookModal: vi.fn(),
    onOpenChapterModal: vi.fn(),
    onOpenSceneModal: vi.fn(),
    onApplyTemplate: vi.fn(() => Promise.resolve()),
    onCreateNote: vi.fn(),
    onCreateFrame: vi.fn(),
    onZoomIn: vi.fn(),
    onZoomOut: vi.fn(),
    onFitView: vi.fn(),
    snapToGrid: false,
    onSnapToGridChange: vi.fn(),
    displaySettings: { fontScale: 1.15, edgeScale: 2 },
    onDisplaySettingsChange: vi.fn(),
    ...overrides,
  };
  const { rerender } = render(<CanvasToolbar {...props} />);
  const request = (requestPanel: CanvasToolbarProps['requestPanel']) =>
    rerender(<CanvasToolbar {...props} requestPanel={requestPanel} />);
  return { ...props, request };
}

describe('CanvasToolbar', () => {
  it('opens, switches and closes panels; a popover closes the panel', () => {
    const props = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Characters' }));
    expect(screen.getByText('CHARACTERS')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Places' }));
    expect(screen.getByText('PLACES')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Sticky Note' }));
    expect(screen.queryByText('PLACES')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Rose' }));
    expect(props.onCreateNote).toHaveBeenCalledWith('rose');
    expect(screen.queryByText('Drag or click a note')).toBeNull();
  });

  it('shares the search text between the search panel and the story tree', () => {
    setup();
    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    fireEvent.change(screen.getByPlaceholderText('Search everything...'), {
      target: { value: 'harb' },
    });
    expect(screen.getByText('Harbour at dusk')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Story Tree' }));
    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    expect((screen.getByPlaceholderText('Search everything...') as HTMLInputElement).value).toBe(
      'harb',
    );
  });

  it('labels the display sliders and the snap toggle, and closes on Escape', () => {
    const props = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Display settings' }));
    expect(screen.getByText('115%')).toBeTruthy();
    expect(screen.getByText('2.0×')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByText('115%')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Snap to grid (off)' }));
    expect(props.onSnapToGridChange).toHaveBeenCalledWith(true);
  });

  it('opens a requested panel and reports it handled', () => {
    const onRequestPanelHandled = vi.fn();
    setup({ requestPanel: 'templates', onRequestPanelHandled });
    expect(screen.getByText('TEMPLATES')).toBeTruthy();
    expect(onRequestPanelHandled).toHaveBeenCalled();
  });

  it('keeps the open panel when another is requested while the author types in it, and opens the requested one otherwise', () => {
    const { request } = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    fireEvent.click(screen.getByRole('button', { name: 'Scene' }));
    const name = screen.getByPlaceholderText('Name...');
    name.focus();
    request('tree');
    expect(screen.getByText('New scene')).toBeTruthy();
    expect(document.activeElement).toBe(name);
    request(null);
    name.blur();
    request('tree');
    expect(screen.getByText('STORY TREE')).toBeTruthy();
  });

  it("the Create panel's Add gives the keyboard back to the emptied name field", () => {
    const props = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    fireEvent.click(screen.getByRole('button', { name: 'Scene' }));
    const name = screen.getByPlaceholderText('Name...') as HTMLInputElement;
    fireEvent.change(name, { target: { value: 'Tide' } });
    const add = screen.getByRole('button', { name: 'Add' });
    add.focus();
    fireEvent.click(add);
    expect(props.onCreateEntity).toHaveBeenCalledWith('scenes', 'Tide', 'c1');
    expect(name.value).toBe('');
    expect(document.activeElement).toBe(name);
  });

  it("a name field's Escape drops the field and keeps its panel: the Create panel goes back to its first step, the tree stays", () => {
    setup();
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    fireEvent.click(screen.getByRole('button', { name: 'Scene' }));
    fireEvent.keyDown(screen.getByPlaceholderText('Name...'), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('Name...')).toBeNull();
    expect(screen.getByRole('button', { name: 'Book' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Story Tree' }));
    fireEvent.click(screen.getByRole('button', { name: /add book/i }));
    fireEvent.keyDown(screen.getByPlaceholderText('New book...'), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('New book...')).toBeNull();
    expect(screen.getByText('STORY TREE')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByText('STORY TREE')).toBeNull();
  });
});
