// The right-click menu of scene, character and place nodes and of the story tree's
// rows. It changes nothing itself: each entry closes the menu and calls the controller.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import type { CanvasData } from '../shell/records';
import { ChapterPicker } from './ChapterPicker';
import { CharacterAssignMenu } from './CharacterAssignMenu';
import { PlaceAssignMenu } from './PlaceAssignMenu';
import { usePopupClose } from './usePopupClose';
import {
  clampMenu,
  menuEntries,
  nextSceneInChapter,
  perspectiveTargets,
  type MenuEntry,
  type MenuRequest,
} from './contextMenuModel';
import './contextMenu.css';

export interface NodeContextMenuProps {
  request: MenuRequest | null;
  data: CanvasData;
  onClose: () => void;
  onEditNode: (nodeId: string) => void;
  onDeleteNode: (nodeId: string) => void;
  onReparent: (nodeId: string, kind: 'scene' | 'chapter', targetId: string) => void;
  onToggleCharacter: (sceneId: string, characterId: string, assign: boolean) => void;
  onTogglePlace: (sceneId: string, placeId: string, assign: boolean) => void;
  onAddChild: (nodeId: string, kind: 'chapter' | 'book') => void;
  onOpenInEditor: (sceneId: string) => void;
  onAddPerspective: (sceneId: string, bookId: string, chapterId: string) => void;
  onSplitScene?: (sceneId: string) => void;
  onMergeScene?: (sceneId: string, nextSceneId: string) => void;
}

function SubmenuList({
  items,
}: {
  items: { key: string; label: string; disabled?: boolean; onPick: () => void }[];
}) {
  return (
    <div className="vc-submenu-list" role="menu">
      {items.length === 0 ? (
        <div className="vc-menu-empty">No options</div>
      ) : (
        items.map((item) => (
          <button
            key={item.key}
            type="button"
            role="menuitem"
            className="vc-menu-item"
            disabled={item.disabled}
            onClick={() => !item.disabled && item.onPick()}
          >
            {item.label}
          </button>
        ))
      )}
    </div>
  );
}

export function NodeContextMenu(props: NodeContextMenuProps) {
  const { request } = props;
  // A new request starts a fresh menu, with no submenu open.
  if (!request) return null;
  return (
    <OpenMenu key={`${request.nodeId}@${request.x},${request.y}`} {...props} request={request} />
  );
}

function OpenMenu(props: NodeContextMenuProps & { request: MenuRequest }) {
  const { request, data, onClose } = props;
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ x: request.x, y: request.y });
  const [submenu, setSubmenu] = useState<string | null>(null);
  usePopupClose(box, onClose);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const rect = el.getBoundingClientRect();
    setPlace(
      clampMenu(
        { x: request.x, y: request.y },
        { width: rect.width, height: rect.height },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  }, [request.x, request.y]);

  const id = request.nodeId.slice(request.nodeId.indexOf(':') + 1);
  const entries = menuEntries(request, data, {
    split: !!props.onSplitScene,
    merge: !!props.onMergeScene,
  });
  const run = (action: () => void) => {
    onClose();
    action();
  };

  const act = (entry: Extract<MenuEntry, { type: 'action' }>) => {
    switch (entry.id) {
      case 'edit':
        return run(() => props.onEditNode(request.nodeId));
      case 'open':
        return run(() => props.onOpenInEditor(id));
      case 'add-child':
        return run(() =>
          props.onAddChild(request.nodeId, request.kind === 'book' ? 'book' : 'chapter'),
        );
      case 'split':
        return run(() => props.onSplitScene?.(id));
      case 'merge': {
        const next = nextSceneInChapter(data, id);
        if (next) run(() => props.onMergeScene?.(id, next.id));
        return;
      }
      case 'delete':
      case 'remove':
        return run(() => props.onDeleteNode(request.nodeId));
    }
  };

  const submenuBody = (which: string): ReactNode => {
    const scene = data.scenes.find((s) => s.id === id);
    switch (which) {
      case 'move-to-chapter':
        return (
          <ChapterPicker
            books={data.books}
            chapters={data.chapters}
            currentChapterId={scene?.chapter_id ?? null}
            placement="right"
            onSelect={(chapterId) =>
              run(() => props.onReparent(request.nodeId, 'scene', `chapter:${chapterId}`))
            }
          />
        );
      case 'assign-character':
        return (
          <div className="vc-cast-submenu">
            <CharacterAssignMenu
              characters={data.characters}
              assigned={
                new Set(
                  data.scene_characters.filter((l) => l.scene_id === id).map((l) => l.character_id),
                )
              }
              onToggle={(characterId, assign) => props.onToggleCharacter(id, characterId, assign)}
            />
          </div>
        );
      case 'assign-place':
        return (
          <div className="vc-cast-submenu">
            <PlaceAssignMenu
              places={data.places}
              assigned={
                new Set(data.scene_places.filter((l) => l.scene_id === id).map((l) => l.place_id))
              }
              onToggle={(placeId, assign) => props.onTogglePlace(id, placeId, assign)}
            />
          </div>
        );
      case 'perspective':
        return (
          <SubmenuList
            items={perspectiveTargets(data).map((t) => ({
              key: t.bookId,
              label: t.bookTitle,
              onPick: () => run(() => props.onAddPerspective(id, t.bookId, t.chapterId)),
            }))}
          />
        );
      case 'move-to-book': {
        const chapter = data.chapters.find((c) => c.id === id);
        return (
          <SubmenuList
            items={data.books
              .filter((b) => b.id !== chapter?.book_id)
              .map((b) => ({
                key: b.id,
                label: b.title,
                onPick: () =>
                  run(() => props.onReparent(request.nodeId, 'chapter', `book:${b.id}`)),
              }))}
          />
        );
      }
    }
    return null;
  };

  return (
    <div
      ref={box}
      className="vc-context-menu"
      role="menu"
      style={{ left: place.x, top: place.y }}
      onContextMenu={(e) => e.preventDefault()}
    >
      {entries.map((entry, i) => {
        if (entry.type === 'separator') return <div key={i} className="vc-menu-separator" />;
        if (entry.type === 'action') {
          return (
            <button
              key={entry.id}
              type="button"
              role="menuitem"
              className={entry.danger ? 'vc-menu-item vc-menu-danger' : 'vc-menu-item'}
              onMouseEnter={() => setSubmenu(null)}
              onClick={() => act(entry)}
            >
              {entry.label}
            </button>
          );
        }
        return (
          <div
            key={entry.id}
            className="vc-menu-sub"
            onMouseEnter={() => setSubmenu(entry.id)}
            onMouseLeave={() => setSubmenu((s) => (s === entry.id ? null : s))}
          >
            <button
              type="button"
              role="menuitem"
              aria-haspopup="menu"
              aria-expanded={submenu === entry.id}
              className="vc-menu-item"
              onClick={() => setSubmenu(entry.id)}
            >
              <span>{entry.label}</span>
              <span className="vc-menu-arrow" aria-hidden="true">
                ▸
              </span>
            </button>
            {submenu === entry.id && <div className="vc-menu-flyout">{submenuBody(entry.id)}</div>}
          </div>
        );
      })}
    </div>
  );
}
