// The card every character and place on the board shares: its colours, the two
// link handles, the header with the entity's picture and name, and the scene
// count at the foot; the node gives the picture and the body between.
import type { ReactNode } from 'react';
import { Handle, Position } from '@xyflow/react';
import { useDisplayScale } from './canvasContexts';
import { sceneCountLabel } from './nodeStyles';

export interface EntityNodeFrameProps {
  selected: boolean | undefined;
  color: string;
  body: string;
  picture: ReactNode;
  name: string;
  sceneCount: number;
  children: ReactNode;
}

export function EntityNodeFrame({
  selected,
  color,
  body,
  picture,
  name,
  sceneCount,
  children,
}: EntityNodeFrameProps) {
  const { fontScale } = useDisplayScale();
  return (
    <div className={`entity-node${selected ? ' is-selected' : ''}`} style={{ background: body }}>
      <Handle
        type="target"
        position={Position.Left}
        className="dot-handle"
        style={{ background: color }}
      />
      <Handle
        type="source"
        position={Position.Right}
        className="dot-handle"
        style={{ background: color }}
      />
      <div className="entity-node__header" style={{ background: color }}>
        {picture}
        <span className="entity-node__name" style={{ fontSize: 12 * fontScale }}>
          {name}
        </span>
      </div>
      <div className="entity-node__body">
        {children}
        <div className="entity-node__footer" style={{ fontSize: 9 * fontScale }}>
          {sceneCountLabel(sceneCount)}
        </div>
      </div>
    </div>
  );
}
