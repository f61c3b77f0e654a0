// The sidebar list both the characters and the places panels are made of:
// a name filter, rows that open, drag out and carry a small context menu,
// an empty state and the count of the whole list.
import { useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { AppImage } from '../shell/AppImage';
import { writeEntityDragPayload } from '../story_tree/entityDragPayload';
import { countLabel, filterByName } from './entityListModel';
import './entities.css';

export interface EntityListEntry {
  id: string;
  name: string;
  role?: string | null;
}

export interface EntityListTexts {
  filterPlaceholder: string;
  addTooltip: string;
  icon: string;
  noMatch: string;
  noneYet: string;
  firstEntry: string;
  footerNoun: string;
}

export interface EntityListPanelProps {
  entries: EntityListEntry[];
  entityType: 'character' | 'place';
  showRole: boolean;
  texts: EntityListTexts;
  onOpen: (id?: string) => void;
  onDelete?: (id: string) => void;
}

interface OpenMenu {
  x: number;
  y: number;
  id: string;
}

export function EntityListPanel({
  entries,
  entityType,
  showRole,
  texts,
  onOpen,
  onDelete,
}: EntityListPanelProps) {
  const [filter, setFilter] = useState('');
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [confirmId, setConfirmId] = useState<string | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => filterByName(entries, filter), [entries, filter]);

  useEffect(() => {
    if (!menu) return;
    const onPress = (e: MouseEvent) => {
      if (menuRef.current?.contains(e.target as Node)) return;
      setMenu(null);
      setConfirmId(null);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [menu]);

  const closeMenu = () => {
    setMenu(null);
    setConfirmId(null);
  };

  return (
    <div className="vc-entity-list" data-testid={`${entityType}-list`}>
      <div className="vc-entity-list-header">
        <input
          className="vc-entity-list-filter"
          type="text"
          placeholder={texts.filterPlaceholder}
          value={filter}
          onChange={(e) => setFilter(e.target.value)}
        />
        <button
          type="button"
          className="vc-entity-list-add"
          title={texts.addTooltip}
          aria-label={texts.addTooltip}
          onClick={() => onOpen()}
        >
          +
        </button>
      </div>
      {shown.length === 0 ? (
        <div className="vc-entity-list-empty">
          <em>{filter !== '' ? texts.noMatch : texts.noneYet}</em>
          {filter === '' && (
            <button type="button" className="vc-entity-list-first" onClick={() => onOpen()}>
              {texts.firstEntry}
            </button>
          )}
        </div>
      ) : (
        <ul className="vc-entity-list-rows">
          {shown.map((entry) => (
            <li
              key={entry.id}
              className="vc-entity-list-row"
              draggable
              onDragStart={(e) => writeEntityDragPayload(e.dataTransfer, entityType, entry.id)}
              onClick={() => onOpen(entry.id)}
              onContextMenu={(e) => {
                e.preventDefault();
                if (!onDelete) return;
                setMenu({ x: e.clientX, y: e.clientY, id: entry.id });
                setConfirmId(null);
              }}
            >
              <AppImage src={texts.icon} alt="" width={12} height={12} />
              <span className="vc-entity-list-name">{entry.name}</span>
              {showRole && entry.role ? (
                <span className="vc-entity-list-role">{entry.role}</span>
              ) : null}
            </li>
          ))}
        </ul>
      )}
      <div className="vc-entity-list-footer">{countLabel(entries.length, texts.footerNoun)}</div>
      {menu &&
        onDelete &&
        createPortal(
          <div
            ref={menuRef}
            className="vc-entity-menu"
            role="menu"
            data-toolbar-ctx-menu=""
            style={{ left: menu.x, top: menu.y }}
          >
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                onOpen(menu.id);
                closeMenu();
              }}
            >
              Edit
            </button>
            {confirmId === menu.id ? (
              <button
                type="button"
                role="menuitem"
                className="vc-entity-menu-confirm"
                onClick={() => {
                  onDelete(menu.id);
                  closeMenu();
                }}
              >
                Confirm Delete
              </button>
            ) : (
              <button type="button" role="menuitem" onClick={() => setConfirmId(menu.id)}>
                Delete
              </button>
            )}
          </div>,
          document.body,
        )}
    </div>
  );
}
