// The scene's characters or places in the side panel: one row each (picture or
// initial, the name that opens its editor, the role or atmosphere, a remove
// button) and an "Add" list of those not yet in the scene.
import { useEffect, useRef, useState } from 'react';
import { AppImage } from '../shell/AppImage';
import { CloseIcon, PlusIcon } from './panelIcons';
import { nameInitial } from '../entities/nameInitial';

export interface CastEntry {
  id: string;
  name: string;
  image: string | null;
  detail: string | null;
}

export interface SceneCastListProps {
  kind: 'character' | 'place';
  members: CastEntry[];
  all: CastEntry[];
  onOpen: (id: string) => void;
  onAdd: (id: string) => void;
  onRemove: (id: string) => void;
}

const texts = {
  character: {
    edit: 'Click to edit character',
    add: 'Add character',
    none: 'No characters yet',
    all: 'All characters assigned',
  },
  place: {
    edit: 'Click to edit place',
    add: 'Add place',
    none: 'No places yet',
    all: 'All places assigned',
  },
};

function initial(name: string): string {
  return nameInitial(name.trim()) || '?';
}

function Picture({
  kind,
  entry,
  small,
}: {
  kind: 'character' | 'place';
  entry: CastEntry;
  small: boolean;
}) {
  const width = small ? 20 : 24;
  const height = kind === 'character' ? width : small ? 16 : 20;
  const className = kind === 'character' ? 'wsp-avatar' : 'wsp-place-image';
  if (entry.image) {
    return (
      <AppImage
        src={entry.image}
        alt=""
        width={width}
        height={height}
        className={className}
        style={{ width, height }}
      />
    );
  }
  return (
    <span
      className={`${className} wsp-initial wsp-initial-${kind}`}
      style={{ width, height }}
      aria-hidden="true"
    >
      {initial(entry.name)}
    </span>
  );
}

export function SceneCastList({ kind, members, all, onOpen, onAdd, onRemove }: SceneCastListProps) {
  const [adding, setAdding] = useState(false);
  const addRef = useRef<HTMLDivElement>(null);
  const t = texts[kind];
  const memberIds = new Set(members.map((m) => m.id));
  const offered = all.filter((entry) => !memberIds.has(entry.id));

  useEffect(() => {
    if (!adding) return;
    const onPress = (event: MouseEvent) => {
      if (addRef.current && !addRef.current.contains(event.target as Node)) setAdding(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [adding]);

  return (
    <div className="wsp-cast">
      {members.map((entry) => (
        <div key={entry.id} className="wsp-cast-row">
          <Picture kind={kind} entry={entry} small={false} />
          <button
            type="button"
            className="wsp-cast-name"
            title={t.edit}
            onClick={() => onOpen(entry.id)}
          >
            {entry.name}
          </button>
          {entry.detail && (
            <span className={kind === 'character' ? 'wsp-cast-role' : 'wsp-cast-atmosphere'}>
              {entry.detail}
            </span>
          )}
          <button
            type="button"
            className="wsp-cast-remove"
            title="Remove from scene"
            aria-label="Remove from scene"
            onClick={() => onRemove(entry.id)}
          >
            <CloseIcon />
          </button>
        </div>
      ))}
      <div className="wsp-cast-add" ref={addRef}>
        <button type="button" className="wsp-cast-add-button" onClick={() => setAdding((v) => !v)}>
          <PlusIcon />
          {t.add}
        </button>
        {adding && (
          <div className="wsp-cast-menu" role="menu">
            {offered.length === 0 ? (
              <p className="wsp-empty">{all.length === 0 ? t.none : t.all}</p>
            ) : (
              offered.map((entry) => (
                <button
                  key={entry.id}
                  type="button"
                  role="menuitem"
                  className="wsp-cast-option"
                  onClick={() => {
                    setAdding(false);
                    onAdd(entry.id);
                  }}
                >
                  <Picture kind={kind} entry={entry} small />
                  <span className="wsp-cast-option-name">{entry.name}</span>
                  {kind === 'character' && entry.detail && (
                    <span className="wsp-cast-role">{entry.detail}</span>
                  )}
                </button>
              ))
            )}
          </div>
        )}
      </div>
    </div>
  );
}
