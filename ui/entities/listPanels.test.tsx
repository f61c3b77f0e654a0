import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ENTITY_DRAG_TYPE } from '../story_tree/entityDragPayload';
import { CharactersPanel } from './CharactersPanel';
import { PlacesPanel } from './PlacesPanel';

afterEach(cleanup);

const characters = [
  { id: '1', name: 'Joanna', role: 'Protagonist' },
  { id: '2', name: 'ANNE', role: '' },
  { id: '3', name: 'Bob', role: "Anna's friend" },
];

const filterTo = (placeholder: string, value: string) =>
  fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
const rows = () =>
  Array.from(document.querySelectorAll('.vc-entity-list-name')).map((e) => e.textContent);

describe('characters panel', () => {
  it('filters by name only and counts the whole list', () => {
    render(<CharactersPanel data={{ characters }} onOpenCharacterModal={() => {}} />);
    expect(screen.getByText('Protagonist')).toBeTruthy();
    filterTo('Filter characters...', 'ann');
    expect(rows()).toEqual(['Joanna', 'ANNE']);
    expect(screen.getByText('3 characters')).toBeTruthy();
    filterTo('Filter characters...', 'zz');
    expect(screen.getByText('No characters match')).toBeTruthy();
    expect(screen.queryByText('+ Add your first character')).toBeNull();
  });

  it('opens an entry, adds a new one, and drags a row out', () => {
    const open = vi.fn();
    render(<CharactersPanel data={{ characters }} onOpenCharacterModal={open} />);
    fireEvent.click(screen.getByText('Bob'));
    fireEvent.click(screen.getByTitle('Add character'));
    expect(open.mock.calls).toEqual([['3'], []]);
    const store: Record<string, string> = {};
    const dataTransfer = {
      effectAllowed: 'all',
      setData: (t: string, v: string) => void (store[t] = v),
    };
    fireEvent.dragStart(screen.getByText('ANNE').closest('li')!, { dataTransfer });
    expect(JSON.parse(store[ENTITY_DRAG_TYPE])).toEqual({ entityType: 'character', entityId: '2' });
    expect(dataTransfer.effectAllowed).toBe('move');
  });

  it('without a delete callback a right click opens no menu', () => {
    render(<CharactersPanel data={{ characters }} onOpenCharacterModal={() => {}} />);
    const notPrevented = fireEvent.contextMenu(screen.getByText('Bob'));
    expect(notPrevented).toBe(false);
    expect(document.querySelector('[data-toolbar-ctx-menu]')).toBeNull();
  });
});

describe('places panel', () => {
  const places = [
    { id: 'p1', name: 'Mill' },
    { id: 'p2', name: 'Harbour' },
  ];

  it('shows the empty state with the first-entry button', () => {
    const open = vi.fn();
    render(<PlacesPanel data={{ places: [] }} onOpenPlaceModal={open} />);
    expect(screen.getByText('No places yet')).toBeTruthy();
    expect(screen.getByText('0 places')).toBeTruthy();
    fireEvent.click(screen.getByText('+ Add your first place'));
    expect(open).toHaveBeenCalledWith();
  });

  it('deletes only after the second step; a press outside cancels it', () => {
    const onDelete = vi.fn();
    const open = vi.fn();
    render(<PlacesPanel data={{ places }} onOpenPlaceModal={open} onDeletePlace={onDelete} />);
    fireEvent.contextMenu(screen.getByText('Mill'), { clientX: 5, clientY: 6 });
    const menu = document.querySelector('[data-toolbar-ctx-menu]') as HTMLElement;
    expect(menu.parentElement).toBe(document.body);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    expect(onDelete).not.toHaveBeenCalled();
    expect(screen.getByRole('menuitem', { name: 'Confirm Delete' })).toBeTruthy();

    // Moving the menu to another row offers the first step again.
    fireEvent.contextMenu(screen.getByText('Harbour'));
    expect(screen.getByRole('menuitem', { name: 'Delete' })).toBeTruthy();

    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    fireEvent.mouseDown(document.body);
    expect(document.querySelector('[data-toolbar-ctx-menu]')).toBeNull();
    fireEvent.contextMenu(screen.getByText('Harbour'));
    expect(screen.getByRole('menuitem', { name: 'Delete' })).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Confirm Delete' }));
    expect(onDelete).toHaveBeenCalledWith('p2');
    expect(document.querySelector('[data-toolbar-ctx-menu]')).toBeNull();

    fireEvent.contextMenu(screen.getByText('Mill'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Edit' }));
    expect(open).toHaveBeenCalledWith('p1');
  });
});
