// The card every character and place on the board shares: its colours, the two
// link handles, the header with the entity's picture and name, and the scene
// count at the foot; the node gives the picture and the body between.
//
// The board draws every such node it has not measured yet, hundreds at once on a
// large board, and the platform's own handle is a large component with a store
// subscription apiece. So until the pointer first comes over a node its handles
// are plain elements as the platform draws them at rest; the platform's take
// their place for good as the pointer arrives, before it can press.
import { useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { Handle, Position } from '@xyflow/react';
import { useDisplayScale } from './canvasContexts';
import { sceneCountLabel } from './nodeStyles';
import { NO_HOVER, RestingHandle } from './CardBands';

export interface EntityNodeFrameProps {
  nodeId: string;
  selected: boolean | undefined;
  color: string;
  body: string;
  picture: ReactNode;
  name: string;
  sceneCount: number;
  children: ReactNode;
}

export function EntityNodeFrame({
  nodeId,
  selected,
  color,
  body,
  picture,
  name,
  sceneCount,
  children,
}: EntityNodeFrameProps) {
  const { fontScale } = useDisplayScale();
  const [live, setLive] = useState(NO_HOVER);
  const dot = { background: color };
  const handles = live ? (
    <>
      <Handle type="target" position={Position.Left} className="dot-handle" style={dot} />
      <Handle type="source" position={Position.Right} className="dot-handle" style={dot} />
    </>
  ) : (
    <>
      <RestingHandle
        nodeId={nodeId}
        type="target"
        position={Position.Left}
        className="dot-handle"
        style={dot}
      />
      <RestingHandle
        nodeId={nodeId}
        type="source"
        position={Position.Right}
        className="dot-handle"
        style={dot}
      />
    </>
  );
  return (
    <div
      className={`entity-node${selected ? ' is-selected' : ''}`}
      style={{ background: body }}
      onPointerEnter={() => {
        if (!live) flushSync(() => setLive(true));
      }}
    >
      {handles}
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
