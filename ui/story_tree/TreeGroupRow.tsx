// The row of a book or a chapter in the story tree: opens and closes its group,
// counts its children, takes drops, and offers to edit it or add a child.
import type { DragEvent, HTMLAttributes } from 'react';
import { AppImage } from '../shell/AppImage';
import { PencilIcon } from '../assets/icons';
import { TreeActionButton } from './TreeActionButton';

export interface TreeGroupRowProps {
  kind: 'book' | 'chapter';
  nodeKey: string;
  title: string;
  count: number;
  open: boolean;
  dropTarget: boolean;
  /** Drag, context-menu and long-press handlers of the row. */
  handlers: HTMLAttributes<HTMLDivElement>;
  onToggle: () => void;
  onDragOver: (e: DragEvent) => void;
  onDragLeave: (e: DragEvent) => void;
  onDrop: (e: DragEvent) => void;
  onEdit: () => void;
  onAddChild: () => void;
}

export const TREE_GROUP_WORDS = {
  book: { icon: '/icons/vesprel-icon-books.svg', edit: 'Edit book', add: 'Add chapter' },
  chapter: { icon: '/icons/vesprel-icon-chapters.svg', edit: 'Edit chapter', add: 'Add scene' },
};

function Chevron({ open }: { open: boolean }) {
  return (
    <span
      className={open ? 'vc-tree-chevron vc-tree-chevron-open' : 'vc-tree-chevron'}
      aria-hidden="true"
    >
      ›
    </span>
  );
}

export function TreeGroupRow(props: TreeGroupRowProps) {
  const words = TREE_GROUP_WORDS[props.kind];
  const base = `vc-tree-row vc-tree-${props.kind}`;
  return (
    <div
      className={props.dropTarget ? `${base} vc-tree-drop-target` : base}
      data-node-key={props.nodeKey}
      {...props.handlers}
      onClick={props.onToggle}
      onDragOver={props.onDragOver}
      onDragLeave={props.onDragLeave}
      onDrop={props.onDrop}
    >
      <Chevron open={props.open} />
      <AppImage src={words.icon} alt="" width={14} height={14} />
      <span className="vc-tree-title">{props.title}</span>
      <span className="vc-tree-count">{props.count}</span>
      <TreeActionButton title={words.edit} className="vc-tree-pencil" onClick={props.onEdit}>
        <PencilIcon size={12} />
      </TreeActionButton>
      <TreeActionButton title={words.add} onClick={props.onAddChild}>
        +
      </TreeActionButton>
    </div>
  );
}
