// A bare connection point kept from stored positions.
import { Handle, Position } from '@xyflow/react';

export function AnchorNode() {
  return (
    <div className="anchor-node">
      <Handle type="target" position={Position.Left} className="anchor-node__handle" />
      <Handle type="source" position={Position.Right} className="anchor-node__handle" />
      <Handle type="target" position={Position.Top} id="top" className="anchor-node__handle" />
      <Handle
        type="source"
        position={Position.Bottom}
        id="bottom"
        className="anchor-node__handle"
      />
    </div>
  );
}
