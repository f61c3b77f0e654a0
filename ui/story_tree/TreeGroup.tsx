// A book or a chapter in the story tree: its row, the field that names a new
// child, and, while open, its children, with an "add" button when it has none.
import type { ReactNode } from 'react';
import { InlineCreateInput } from './InlineCreateInput';
import { TreeGroupRow, TREE_GROUP_WORDS, type TreeGroupRowProps } from './TreeGroupRow';

export interface TreeGroupProps extends TreeGroupRowProps {
  /** The field naming a new child is open. */
  creating: boolean;
  onCreate: (title: string) => void;
  onCancelCreate: () => void;
  /** With a search typed, an empty group offers no "add" button. */
  searchEmpty: boolean;
  children: ReactNode;
}

const LAYOUT = {
  book: { block: 'vc-tree-book-block', indent: 'vc-tree-indent-1', placeholder: 'New chapter...' },
  chapter: {
    block: 'vc-tree-chapter-block',
    indent: 'vc-tree-indent-2',
    placeholder: 'New scene...',
  },
};

export function TreeGroup({
  creating,
  onCreate,
  onCancelCreate,
  searchEmpty,
  children,
  ...row
}: TreeGroupProps) {
  const layout = LAYOUT[row.kind];
  return (
    <div className={layout.block}>
      <TreeGroupRow {...row} />
      {creating && (
        <div className={layout.indent}>
          <InlineCreateInput
            placeholder={layout.placeholder}
            onSubmit={onCreate}
            onCancel={onCancelCreate}
          />
        </div>
      )}
      {row.open && (
        <div className="vc-tree-children">
          {children}
          {row.count === 0 && searchEmpty && (
            <button type="button" className="vc-tree-dashed" onClick={row.onAddChild}>
              <span>+</span> {TREE_GROUP_WORDS[row.kind].add}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
