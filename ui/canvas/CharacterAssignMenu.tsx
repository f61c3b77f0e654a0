// The scene card's character menu: search and tick the characters in the scene.
import { useEffect, useRef, useState } from 'react';
import type { Character } from '../shell/records';
import { characterColor } from './sceneCardRules';
import { nameInitial } from '../entities/nameInitial';

export interface CharacterAssignMenuProps {
  characters: Character[];
  assigned: Set<string>;
  onToggle: (characterId: string, assign: boolean) => void;
}

export function CharacterAssignMenu({ characters, assigned, onToggle }: CharacterAssignMenuProps) {
  const [search, setSearch] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  const shown = characters.filter((c) => c.name.toLowerCase().includes(search.toLowerCase()));
  return (
    <div
      className="cast-menu cast-menu--left nodrag nopan nowheel"
      onMouseDown={(e) => e.stopPropagation()}
    >
      <input
        ref={input}
        className="cast-menu__search"
        placeholder="Search characters..."
        value={search}
        onChange={(e) => setSearch(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Escape') e.stopPropagation();
        }}
      />
      <div className="cast-menu__list">
        {shown.length === 0 && <p className="cast-menu__empty">No characters found</p>}
        {shown.map((c) => {
          const on = assigned.has(c.id);
          return (
            <button
              key={c.id}
              type="button"
              className="cast-menu__row"
              onClick={() => onToggle(c.id, !on)}
            >
              <span className="cast-circle" style={{ background: characterColor(c.id) }}>
                {nameInitial(c.name)}
              </span>
              <span className="cast-menu__name">{c.name}</span>
              <input type="checkbox" readOnly checked={on} tabIndex={-1} />
            </button>
          );
        })}
      </div>
    </div>
  );
}
