// The scene card's place menu: search and tick the places of the scene.
import { useEffect, useRef, useState } from 'react';
import type { Place } from '../shell/records';
import { PLACE_COLOR } from './nodeStyles';

export interface PlaceAssignMenuProps {
  places: Place[];
  assigned: Set<string>;
  onToggle: (placeId: string, assign: boolean) => void;
}

export function PlaceAssignMenu({ places, assigned, onToggle }: PlaceAssignMenuProps) {
  const [search, setSearch] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  const shown = places.filter((p) => p.name.toLowerCase().includes(search.toLowerCase()));
  return (
    <div
      className="cast-menu cast-menu--right nodrag nopan nowheel"
      onMouseDown={(e) => e.stopPropagation()}
    >
      <input
        ref={input}
        className="cast-menu__search"
        placeholder="Search places..."
        value={search}
        onChange={(e) => setSearch(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Escape') e.stopPropagation();
        }}
      />
      <div className="cast-menu__list">
        {shown.length === 0 && <p className="cast-menu__empty">No places found</p>}
        {shown.map((p) => {
          const on = assigned.has(p.id);
          return (
            <button
              key={p.id}
              type="button"
              className="cast-menu__row"
              onClick={() => onToggle(p.id, !on)}
            >
              <span style={{ color: PLACE_COLOR }}>●</span>
              <span className="cast-menu__name">{p.name}</span>
              <input type="checkbox" readOnly checked={on} tabIndex={-1} />
            </button>
          );
        })}
      </div>
    </div>
  );
}
