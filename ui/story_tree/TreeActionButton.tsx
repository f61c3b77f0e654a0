// A small action button on a tree row (edit, add a child). Its click stays off
// the row, which would otherwise open or close its group.
import type { ReactNode } from 'react';

export interface TreeActionButtonProps {
  /** Both the tooltip and the accessible name. */
  title: string;
  className?: string;
  onClick: () => void;
  children: ReactNode;
}

export function TreeActionButton({ title, className, onClick, children }: TreeActionButtonProps) {
  return (
    <button
      type="button"
      className={className ? `vc-tree-action ${className}` : 'vc-tree-action'}
      title={title}
      aria-label={title}
      onClick={(e) => {
        e.stopPropagation();
        onClick();
      }}
    >
      {children}
    </button>
  );
}
