import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { StoryTree, type StoryTreeProps } from './StoryTree';
import { ENTITY_DRAG_TYPE } from './entityDragPayload';

const data = {
  books: [
    { id: 'b1', title: 'Book One', sequence: 0 },
    { id: 'b2', title: 'Book Two', sequence: 1 },
  ],
  chapters: [
    { id: 'c1', book_id: 'b1', title: 'Chapter A', sequence: 0 },
    { id: 'c2', book_id: 'b1', title: 'Chapter B', sequence: 1 },
  ],
  scenes: [
    { id: 'a', chapter_id: 'c1', title: 'Scene a', sequence: 0, status: 'draft' },
    { id: 'b', chapter_id: 'c1', title: 'Scene b', sequence: 1, status: 'outline' },
    { id: 'c', chapter_id: 'c1', title: 'Scene c', sequence: 2, status: 'draft' },
    { id: 'd', chapter_id: 'c2', title: 'Scene d', sequence: 0, status: 'draft' },
  ],
};

function setup(overrides: Partial<StoryTreeProps> = {}) {
  const props: StoryTreeProps = {
    data,
    search: '',
    onCreateEntity: vi.fn(),
    onContextMenu: vi.fn(),
    onReparent: vi.fn(),
    onReorderScenes: vi.fn(),
    onOpenInEditor: vi.fn(),
    onOpenBookModal: vi.fn(),
    onOpenChapterModal: vi.fn(),
    onOpenSceneModal: vi.fn(),
    ...overrides,
  };
  const view = render(<StoryTree {...props} />);
  return { props, view };
}

// Where the field had the keyboard, the tree keeps it once the field is gone;
// the board takes no key from inside an element marked "nokey".
function keysStayInTheTree() {
  expect(document.activeElement).toBe(screen.getByTestId('story-tree'));
  expect(document.activeElement?.closest('.nokey')).not.toBeNull();
}

const row = (key: string) => document.querySelector(`[data-node-key="${key}"]`) as HTMLElement;

function fakeTransfer() {
  const store: Record<string, string> = {};
  return {
    store,
    dataTransfer: {
      effectAllowed: 'all',
      dropEffect: 'none',
      types: [] as string[],
      setData: (t: string, v: string) => void (store[t] = v),
      getData: (t: string) => store[t] ?? '',
    },
  };
}

// jsdom has no DragEvent, so the pointer's height is set on the event by hand;
// rows measure 0 high at the top, so a negative height is their upper half.
function at(
  kind: 'dragOver' | 'drop',
  element: HTMLElement,
  dataTransfer: object,
  clientY: number,
) {
  const event = createEvent[kind](element, { dataTransfer });
  Object.defineProperty(event, 'clientY', { value: clientY });
  return fireEvent(element, event);
}

function drag(fromKey: string, toElement: HTMLElement, clientY = 0) {
  const { dataTransfer, store } = fakeTransfer();
  fireEvent.dragStart(row(fromKey), { dataTransfer });
  at('dragOver', toElement, dataTransfer, clientY);
  at('drop', toElement, dataTransfer, clientY);
  fireEvent.dragEnd(row(fromKey), { dataTransfer });
  return { store, dataTransfer };
}

afterEach(cleanup);

describe('story tree', () => {
  it('shows rows, badges and counts, and toggles on a click', () => {
    setup();
    expect(row('book:b1').textContent).toContain('2');
    expect(row('scene:b').textContent).toContain('OUTLINE');
    expect(row('scene:a').textContent).not.toContain('DRAFT');
    fireEvent.click(row('book:b1'));
    expect(row('chapter:c1')).toBeNull();
    expect(screen.getByText('Book Two')).toBeTruthy();
    expect(screen.getByText('Add chapter')).toBeTruthy(); // Book Two has none
  });

  it('filters by the search and says so when nothing matches', () => {
    const { view, props } = setup({ search: 'scene d' });
    expect(row('scene:d')).toBeTruthy();
    expect(row('scene:a')).toBeNull();
    expect(row('book:b2')).toBeNull();
    expect(row('chapter:c2').textContent).toContain('1');
    view.rerender(<StoryTree {...props} search="zzz" />);
    expect(screen.getByText('No matches')).toBeTruthy();
    view.rerender(<StoryTree {...props} search="  " />);
    expect(screen.queryByText('Add chapter')).toBeNull();
  });

  it.each([
    ['Add book', undefined, 'books', 'New book...'],
    ['Add chapter', 'book:b1', 'chapters', 'New chapter...'],
    ['Add scene', 'chapter:c1', 'scenes', 'New scene...'],
  ])('%s creates inline with the trimmed title', (tooltip, rowKey, kind, placeholder) => {
    const { props } = setup();
    const scope = rowKey ? row(rowKey) : document.body;
    fireEvent.click(scope.querySelector(`[title="${tooltip}"]`)!);
    const input = screen.getByPlaceholderText(placeholder) as HTMLInputElement;
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(props.onCreateEntity).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: '  Fresh ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    const parent = rowKey ? rowKey.slice(rowKey.indexOf(':') + 1) : undefined;
    expect(props.onCreateEntity).toHaveBeenCalledWith(kind, 'Fresh', parent);
    expect(screen.queryByPlaceholderText(placeholder)).toBeNull();
    keysStayInTheTree();
  });

  it('the Add button creates with the typed title as Enter does', () => {
    const { props } = setup();
    fireEvent.click(row('book:b1').querySelector('[title="Add chapter"]')!);
    fireEvent.change(screen.getByPlaceholderText('New chapter...'), {
      target: { value: ' Landfall ' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(props.onCreateEntity).toHaveBeenCalledWith('chapters', 'Landfall', 'b1');
    expect(screen.queryByPlaceholderText('New chapter...')).toBeNull();
  });

  it('Escape closes the input and only one input is open at a time', () => {
    setup();
    fireEvent.click(screen.getByTitle('Add book'));
    fireEvent.click(row('chapter:c1').querySelector('[title="Add scene"]')!);
    expect(screen.queryByPlaceholderText('New book...')).toBeNull();
    fireEvent.keyDown(screen.getByPlaceholderText('New scene...'), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('New scene...')).toBeNull();
    keysStayInTheTree();
  });

  it('opens the editors and the write workspace', () => {
    const { props } = setup();
    fireEvent.click(row('book:b1').querySelector('[title="Edit book"]')!);
    fireEvent.click(row('chapter:c2').querySelector('[title="Edit chapter"]')!);
    fireEvent.click(row('scene:d').querySelector('[title="Edit scene"]')!);
    fireEvent.doubleClick(row('scene:a'));
    expect(props.onOpenBookModal).toHaveBeenCalledWith('b1');
    expect(props.onOpenChapterModal).toHaveBeenCalledWith('b1', 'c2');
    expect(props.onOpenSceneModal).toHaveBeenCalledWith('b1', 'c2', 'd');
    expect(props.onOpenInEditor).toHaveBeenCalledWith('a');
    expect(row('chapter:c1')).toBeTruthy(); // the pencil did not toggle the book
  });

  it('writes the drag-out payload for every kind of row', () => {
    setup();
    for (const [key, type, id] of [
      ['book:b1', 'book', 'b1'],
      ['chapter:c1', 'chapter', 'c1'],
      ['scene:a', 'scene', 'a'],
    ]) {
      const { dataTransfer, store } = fakeTransfer();
      fireEvent.dragStart(row(key), { dataTransfer });
      expect(JSON.parse(store[ENTITY_DRAG_TYPE])).toEqual({ entityType: type, entityId: id });
      expect(dataTransfer.effectAllowed).toBe('move');
      fireEvent.dragEnd(row(key), { dataTransfer });
    }
  });

  it.each([
    // dragged, target, pointer y (negative = upper half), expected order
    ['scene:c', 'scene:a', -1, ['c', 'a', 'b']],
    ['scene:a', 'scene:c', 1, ['b', 'c', 'a']],
    ['scene:a', 'scene:b', -1, null],
  ])('dropping %s on %s (y %d) reorders to %j', (from, to, y, order) => {
    const { props } = setup();
    drag(from, row(to), y);
    if (order) expect(props.onReorderScenes).toHaveBeenCalledWith('c1', order);
    else expect(props.onReorderScenes).not.toHaveBeenCalled();
    expect(props.onReparent).not.toHaveBeenCalled();
  });

  it('reorders over all scenes, also those the search hides', () => {
    const second = setup({ search: 'scene a' });
    // Only a is shown in c1; drop it on its chapter's end strip.
    drag('scene:a', screen.getByTestId('chapter-end-c1'));
    expect(second.props.onReorderScenes).toHaveBeenCalledWith('c1', ['b', 'c', 'a']);
  });

  it.each([
    ['scene:d', 'scene:a', 'scene:d', 'chapter:c1'],
    ['scene:a', 'chapter:c1', 'scene:a', 'chapter:c1'],
    ['chapter:c1', 'book:b1', 'chapter:c1', 'book:b1'],
    ['chapter:c2', 'book:b2', 'chapter:c2', 'book:b2'],
  ])('dropping %s on %s moves it', (from, to, moved, target) => {
    const { props } = setup();
    drag(from, row(to));
    expect(props.onReparent).toHaveBeenCalledWith(moved, moved.split(':')[0], target);
  });

  it.each([
    ['book:b2', 'book:b1'],
    ['scene:a', 'book:b1'],
    ['chapter:c1', 'chapter:c2'],
  ])('refuses %s dropped on %s', (from, to) => {
    const { props } = setup();
    const { dataTransfer } = fakeTransfer();
    fireEvent.dragStart(row(from), { dataTransfer });
    const over = fireEvent.dragOver(row(to), { dataTransfer });
    expect(over).toBe(true); // not prevented: the row does not accept it
    fireEvent.drop(row(to), { dataTransfer });
    expect(props.onReparent).not.toHaveBeenCalled();
    expect(props.onReorderScenes).not.toHaveBeenCalled();
  });

  it('refuses drags that did not start in the tree', () => {
    setup();
    const { dataTransfer } = fakeTransfer();
    expect(fireEvent.dragOver(row('chapter:c1'), { dataTransfer })).toBe(true);
  });

  it('marks the chapter as drop target while a scene is over it', () => {
    setup();
    const { dataTransfer } = fakeTransfer();
    fireEvent.dragStart(row('scene:d'), { dataTransfer });
    fireEvent.dragOver(row('chapter:c1'), { dataTransfer });
    expect(row('chapter:c1').className).toContain('vc-tree-drop-target');
    at('dragOver', row('scene:b'), dataTransfer, -1);
    expect(row('chapter:c1').className).toContain('vc-tree-drop-target');
    fireEvent.dragLeave(row('scene:b'), { dataTransfer, relatedTarget: document.body });
    expect(row('chapter:c1').className).not.toContain('vc-tree-drop-target');
    fireEvent.dragOver(row('chapter:c1'), { dataTransfer });
    fireEvent.dragEnd(row('scene:d'), { dataTransfer });
    expect(row('chapter:c1').className).not.toContain('vc-tree-drop-target');
  });

  it('draws the insertion line for a scene of the same chapter', () => {
    setup();
    const { dataTransfer } = fakeTransfer();
    fireEvent.dragStart(row('scene:a'), { dataTransfer });
    at('dragOver', row('scene:c'), dataTransfer, 1);
    const line = screen.getByTestId('insertion-line');
    expect(line.nextElementSibling?.getAttribute('data-node-key')).not.toBe('scene:a');
    expect(line.previousElementSibling?.getAttribute('data-node-key')).toBe('scene:c');
  });

  it('right click and long press open the context menu', () => {
    vi.useFakeTimers();
    try {
      const { props } = setup();
      fireEvent.contextMenu(row('scene:a'), { clientX: 3, clientY: 4 });
      expect(props.onContextMenu).toHaveBeenLastCalledWith(
        expect.objectContaining({ clientX: 3, clientY: 4 }),
        'scene:a',
        'scene',
      );

      const touch = (x: number, y: number) => ({ touches: [{ clientX: x, clientY: y }] });
      fireEvent.touchStart(row('chapter:c1'), touch(10, 10));
      act(() => void vi.advanceTimersByTime(499));
      expect(props.onContextMenu).toHaveBeenCalledTimes(1);
      act(() => void vi.advanceTimersByTime(1));
      expect(props.onContextMenu).toHaveBeenLastCalledWith(
        { clientX: 10, clientY: 10 },
        'chapter:c1',
        'chapter',
      );

      fireEvent.touchStart(row('book:b1'), touch(10, 10));
      fireEvent.touchMove(row('book:b1'), touch(20, 10));
      act(() => void vi.advanceTimersByTime(600));
      expect(props.onContextMenu).toHaveBeenCalledTimes(3);
      fireEvent.touchEnd(row('book:b1'));

      fireEvent.touchStart(row('book:b1'), touch(10, 10));
      fireEvent.touchMove(row('book:b1'), touch(21, 10));
      act(() => void vi.advanceTimersByTime(600));
      expect(props.onContextMenu).toHaveBeenCalledTimes(3);
    } finally {
      vi.useRealTimers();
    }
  });
});
