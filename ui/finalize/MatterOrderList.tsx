// The order of the front or back matter pages, rearranged by dragging rows.
import { useState } from 'react';
import { MATTER_PAGE_LABELS } from '../export/layout';

/** The order with the dragged id taken out and put at the target row's index. */
export function moveMatterItem(order: string[], from: number, to: number): string[] {
  if (from === to || from < 0 || from >= order.length) return order;
  const next = [...order];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

export interface MatterOrderListProps {
  order: string[];
  onChange: (order: string[]) => void;
  enabledItems: Set<string>;
  outputFlags: Record<string, string>;
  onOutputFlagChange: (id: string, flag: string) => void;
}

export function MatterOrderList({
  order,
  onChange,
  enabledItems,
  outputFlags,
  onOutputFlagChange,
}: MatterOrderListProps) {
  const [dragging, setDragging] = useState<number | null>(null);
  const [over, setOver] = useState<number | null>(null);
  return (
    <ol className="matter-order">
      {order.map((id, index) => {
        const enabled = enabledItems.has(id);
        return (
          <li
            key={`${id}-${index}`}
            draggable
            className={
              over === index && dragging !== index
                ? 'matter-order__row matter-order__row--over'
                : 'matter-order__row'
            }
            style={{ opacity: dragging === index ? 0.4 : 1 }}
            onDragStart={(e) => {
              e.dataTransfer.setData('text/plain', String(index));
              e.dataTransfer.effectAllowed = 'move';
              setDragging(index);
            }}
            onDragOver={(e) => {
              e.preventDefault();
              setOver(index);
            }}
            onDragLeave={() => setOver((o) => (o === index ? null : o))}
            onDragEnd={() => {
              setDragging(null);
              setOver(null);
            }}
            onDrop={(e) => {
              e.preventDefault();
              const from = Number.parseInt(e.dataTransfer.getData('text/plain'), 10);
              setDragging(null);
              setOver(null);
              if (!Number.isNaN(from) && from !== index)
                onChange(moveMatterItem(order, from, index));
            }}
          >
            <span className="matter-order__grip" aria-hidden="true">
              ⋮⋮
            </span>
            <span className="matter-order__label">
              {MATTER_PAGE_LABELS[id] ?? id}
              {!enabled && <span className="matter-order__disabled"> (disabled)</span>}
            </span>
            {enabled && (
              <select
                aria-label={`Output of ${MATTER_PAGE_LABELS[id] ?? id}`}
                value={outputFlags[id] ?? 'all'}
                onMouseDown={(e) => e.stopPropagation()}
                onChange={(e) => onOutputFlagChange(id, e.target.value)}
              >
                <option value="all">All</option>
                <option value="print-only">Print Only</option>
                <option value="ebook-only">eBook Only</option>
              </select>
            )}
          </li>
        );
      })}
    </ol>
  );
}
