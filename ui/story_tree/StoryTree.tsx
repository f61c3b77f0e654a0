// The "Story Tree" panel: the project's books, chapters and scenes as a tree.
// It keeps view state only; every change goes to the host through a callback.
import {
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type MouseEvent as ReactMouseEvent,
} from 'react';
import { AppImage } from '../shell/AppImage';
import { InlineCreateInput } from './InlineCreateInput';
import { TreeGroup } from './TreeGroup';
import { TreeActionButton } from './TreeActionButton';
import { PencilIcon } from '../assets/icons';
import { writeEntityDragPayload } from './entityDragPayload';
import {
  dropOnBookRow,
  dropOnChapterEnd,
  dropOnChapterRow,
  dropOnSceneRow,
  filterStoryTree,
  groupStoryTree,
  isExpanded,
  isShown,
  nodeKey,
  reorderedSceneIds,
  statusBadge,
  toggleCreateInput,
  toggleExpanded,
  type CreateInputKey,
  type DragItem,
  type RowDrop,
  type StoryTreeData,
  type TreeBook,
  type TreeChapter,
  type TreeNodeType,
  type TreeScene,
} from './storyTreeModel';
import { useLongPress, type Point } from './useLongPress';
import './storyTree.css';

export type CreateKind = 'books' | 'chapters' | 'scenes';

export interface StoryTreeProps {
  data: StoryTreeData;
  search: string;
  onCreateEntity: (kind: CreateKind, title: string, parentId?: string) => void;
  onContextMenu: (point: Point, key: string, type: TreeNodeType) => void;
  onReparent: (movedKey: string, type: 'scene' | 'chapter', targetKey: string) => void;
  onReorderScenes: (chapterId: string, sceneIds: string[]) => void;
  onOpenInEditor: (sceneId: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onOpenCharacterModal?: (id?: string) => void;
  onOpenPlaceModal?: (id?: string) => void;
}

interface SceneDropIndicator {
  chapterId: string;
  insertBeforeSceneId: string | null;
}

export function StoryTree(props: StoryTreeProps) {
  const { data, search } = props;
  const [expandedByKey, setExpandedByKey] = useState<Record<string, boolean>>({});
  const [openCreateInput, setOpenCreateInput] = useState<CreateInputKey | null>(null);
  const [dragItem, setDragItem] = useState<DragItem | null>(null);
  const [dropTargetKey, setDropTargetKey] = useState<string | null>(null);
  const [sceneDropIndicator, setSceneDropIndicator] = useState<SceneDropIndicator | null>(null);
  const bindLongPress = useLongPress();

  const groups = useMemo(
    () => groupStoryTree(data),
    // Regroup only when the lists themselves change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [data.books, data.chapters, data.scenes],
  );
  const filter = useMemo(() => filterStoryTree(groups, search), [groups, search]);
  const searchEmpty = search === '';

  const shownChapters = (bookId: string) =>
    (groups.chaptersByBook.get(bookId) ?? []).filter((c) =>
      isShown(filter, nodeKey('chapter', c.id)),
    );
  const shownScenes = (chapterId: string) =>
    (groups.scenesByChapter.get(chapterId) ?? []).filter((s) =>
      isShown(filter, nodeKey('scene', s.id)),
    );
  const shownBooks = groups.books.filter((b) => isShown(filter, nodeKey('book', b.id)));

  const clearDrag = () => {
    setDragItem(null);
    setDropTargetKey(null);
    setSceneDropIndicator(null);
  };

  const toggle = (key: string) => setExpandedByKey((flags) => toggleExpanded(flags, key));
  const toggleInput = (which: CreateInputKey) =>
    setOpenCreateInput((open) => toggleCreateInput(open, which));

  // The field naming a new record goes with its Enter or Escape; the tree keeps
  // the keyboard, so the keys typed right after (the page may be behind) never
  // reach the board, where a Backspace deletes the selected card.
  const root = useRef<HTMLDivElement>(null);
  const closeCreateInput = () => {
    const tree = root.current;
    if (tree?.contains(document.activeElement)) tree.focus({ preventScroll: true });
    setOpenCreateInput(null);
  };

  const create = (kind: CreateKind, parentId?: string) => (title: string) => {
    props.onCreateEntity(kind, title, parentId);
    closeCreateInput();
  };

  const rowHandlers = (type: TreeNodeType, id: string) => {
    const key = nodeKey(type, id);
    return {
      draggable: true,
      onDragStart: (e: DragEvent) => {
        e.stopPropagation();
        writeEntityDragPayload(e.dataTransfer, type, id);
        setDragItem({ entityType: type, entityId: id });
      },
      onDragEnd: clearDrag,
      onContextMenu: (e: ReactMouseEvent) => {
        e.preventDefault();
        props.onContextMenu(e, key, type);
      },
      ...bindLongPress((start) => props.onContextMenu(start, key, type)),
    };
  };

  // Applies a row's answer to a drag over it: accept and mark, or refuse.
  const showDrop = (e: DragEvent, drop: RowDrop) => {
    if (drop.kind === 'none') return;
    e.preventDefault();
    e.stopPropagation();
    e.dataTransfer.dropEffect = 'move';
    if (drop.kind === 'reparent') {
      setDropTargetKey(drop.targetKey);
      setSceneDropIndicator(null);
    } else {
      setDropTargetKey(null);
      setSceneDropIndicator({
        chapterId: drop.chapterId,
        insertBeforeSceneId: drop.insertBeforeSceneId,
      });
    }
  };

  const applyDrop = (e: DragEvent, drop: RowDrop) => {
    if (drop.kind === 'none' || !dragItem) return;
    e.preventDefault();
    e.stopPropagation();
    const movedKey = nodeKey(dragItem.entityType, dragItem.entityId);
    if (drop.kind === 'reparent') {
      props.onReparent(movedKey, dragItem.entityType as 'scene' | 'chapter', drop.targetKey);
    } else {
      const scenes = groups.scenesByChapter.get(drop.chapterId) ?? [];
      const order = reorderedSceneIds(scenes, dragItem.entityId, drop.insertBeforeSceneId);
      if (order) props.onReorderScenes(drop.chapterId, order);
    }
    clearDrag();
  };

  const leave = (key: string) => (e: DragEvent) => {
    if (e.currentTarget.contains(e.relatedTarget as Node | null)) return;
    setDropTargetKey((current) => (current === key ? null : current));
  };

  const sceneDrop = (e: DragEvent, scene: TreeScene) => {
    const rect = e.currentTarget.getBoundingClientRect();
    return dropOnSceneRow(dragItem, groups, scene, e.clientY, rect.top, rect.height);
  };

  const insertionLine = (key: string) => (
    <div key={key} className="vc-tree-insert-line" data-testid="insertion-line" />
  );

  const renderScene = (book: TreeBook, chapter: TreeChapter, scene: TreeScene) => {
    const badge = statusBadge(scene.status);
    return (
      <div
        key={scene.id}
        className="vc-tree-row vc-tree-scene"
        data-node-key={nodeKey('scene', scene.id)}
        {...rowHandlers('scene', scene.id)}
        onDoubleClick={() => props.onOpenInEditor(scene.id)}
        onDragOver={(e) => showDrop(e, sceneDrop(e, scene))}
        onDragLeave={leave(nodeKey('chapter', chapter.id))}
        onDrop={(e) => applyDrop(e, sceneDrop(e, scene))}
      >
        <AppImage src="/icons/vesprel-icon-scenes.svg" alt="" width={12} height={12} />
        <span className="vc-tree-title">{scene.title}</span>
        {badge && <span className="vc-tree-badge">{badge}</span>}
        <TreeActionButton
          title="Edit scene"
          className="vc-tree-pencil"
          onClick={() => props.onOpenSceneModal(book.id, chapter.id, scene.id)}
        >
          <PencilIcon size={12} />
        </TreeActionButton>
      </div>
    );
  };

  const renderChapter = (book: TreeBook, chapter: TreeChapter) => {
    const key = nodeKey('chapter', chapter.id);
    const open = isExpanded(filter, expandedByKey, key);
    const scenes = shownScenes(chapter.id);
    const inputKey: CreateInputKey = `sc:${chapter.id}`;
    const indicator = sceneDropIndicator?.chapterId === chapter.id ? sceneDropIndicator : null;
    return (
      <TreeGroup
        key={chapter.id}
        kind="chapter"
        nodeKey={key}
        title={chapter.title}
        count={scenes.length}
        open={open}
        dropTarget={dropTargetKey === key}
        handlers={rowHandlers('chapter', chapter.id)}
        onToggle={() => toggle(key)}
        onDragOver={(e) => showDrop(e, dropOnChapterRow(dragItem, chapter.id))}
        onDragLeave={leave(key)}
        onDrop={(e) => applyDrop(e, dropOnChapterRow(dragItem, chapter.id))}
        onEdit={() => props.onOpenChapterModal(book.id, chapter.id)}
        onAddChild={() => toggleInput(inputKey)}
        creating={openCreateInput === inputKey}
        onCreate={create('scenes', chapter.id)}
        onCancelCreate={closeCreateInput}
        searchEmpty={searchEmpty}
      >
        {scenes.map((scene) => [
          indicator && indicator.insertBeforeSceneId === scene.id
            ? insertionLine(`line-${scene.id}`)
            : null,
          renderScene(book, chapter, scene),
        ])}
        {indicator && indicator.insertBeforeSceneId === null && insertionLine('line-end')}
        {scenes.length > 0 && (
          <div
            className="vc-tree-end-strip"
            data-testid={`chapter-end-${chapter.id}`}
            onDragOver={(e) => showDrop(e, dropOnChapterEnd(dragItem, groups, chapter.id))}
            onDrop={(e) => applyDrop(e, dropOnChapterEnd(dragItem, groups, chapter.id))}
          />
        )}
      </TreeGroup>
    );
  };

  const renderBook = (book: TreeBook) => {
    const key = nodeKey('book', book.id);
    const open = isExpanded(filter, expandedByKey, key);
    const chapters = shownChapters(book.id);
    const inputKey: CreateInputKey = `ch:${book.id}`;
    return (
      <TreeGroup
        key={book.id}
        kind="book"
        nodeKey={key}
        title={book.title}
        count={chapters.length}
        open={open}
        dropTarget={dropTargetKey === key}
        handlers={rowHandlers('book', book.id)}
        onToggle={() => toggle(key)}
        onDragOver={(e) => showDrop(e, dropOnBookRow(dragItem, book.id))}
        onDragLeave={leave(key)}
        onDrop={(e) => applyDrop(e, dropOnBookRow(dragItem, book.id))}
        onEdit={() => props.onOpenBookModal(book.id)}
        onAddChild={() => toggleInput(inputKey)}
        creating={openCreateInput === inputKey}
        onCreate={create('chapters', book.id)}
        onCancelCreate={closeCreateInput}
        searchEmpty={searchEmpty}
      >
        {chapters.map((chapter) => renderChapter(book, chapter))}
      </TreeGroup>
    );
  };

  return (
    // "nokey": the board takes no key pressed in the tree.
    <div ref={root} className="vc-story-tree nokey" data-testid="story-tree" tabIndex={-1}>
      <div className="vc-tree-header">
        <span className="vc-tree-heading">Story</span>
        <button
          type="button"
          className="vc-tree-action vc-tree-action-visible"
          title="Add book"
          aria-label="Add book"
          onClick={() => toggleInput('book')}
        >
          +
        </button>
      </div>
      {openCreateInput === 'book' && (
        <InlineCreateInput
          placeholder="New book..."
          onSubmit={create('books')}
          onCancel={closeCreateInput}
        />
      )}
      {shownBooks.length === 0 && searchEmpty && openCreateInput !== 'book' && (
        <button type="button" className="vc-tree-dashed" onClick={() => toggleInput('book')}>
          <span>+</span> Add your first book
        </button>
      )}
      {shownBooks.map(renderBook)}
      {shownBooks.length === 0 && !searchEmpty && <p className="vc-tree-no-matches">No matches</p>}
    </div>
  );
}
