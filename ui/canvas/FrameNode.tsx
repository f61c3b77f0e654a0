// A titled region under the other nodes; dragging it carries what lies inside.
// Title and colour edits go out as "vesprel:frame-update" window events.
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import type { Frame } from '../shell/records';
import { useCanvasNodeActions } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { FRAME_COLORS, FRAME_PALETTE, framePalette } from './nodeStyles';
import { fieldReopened, InlineField } from './InlineField';

export const FRAME_UPDATE_EVENT = 'vesprel:frame-update';

function announce(detail: Record<string, unknown>) {
  window.dispatchEvent(new CustomEvent(FRAME_UPDATE_EVENT, { detail }));
}

export function FrameNode({ data, selected }: NodeProps<CanvasNode>) {
  const frame = data.entity as Frame;
  const palette = framePalette(frame.color);
  const actions = useCanvasNodeActions();
  const titleKey = `frame-title:${frame.id}`;
  // A frame made on the board is drawn anew once its create answers.
  const [editing, setEditing] = useState(() => fieldReopened(titleKey));
  return (
    <div
      className="frame-node"
      data-testid={`frame-${frame.id}`}
      style={{
        background: palette.background,
        border: `1px ${selected ? 'solid' : 'dashed'} ${palette.border}`,
      }}
    >
      {selected && (
        <NodeResizer
          minWidth={200}
          minHeight={150}
          handleStyle={{
            width: 8,
            height: 8,
            background: 'rgba(43,76,94,0.3)',
            borderRadius: 2,
            border: 'none',
          }}
          lineStyle={{ display: 'none' }}
          onResizeStart={() => actions.onUndoCapture()}
        />
      )}
      <div
        className="frame-node__header"
        style={{ background: palette.header, borderBottomColor: palette.border }}
      >
        {editing ? (
          <InlineField
            initial={frame.title}
            className="frame-node__title frame-node__title-field"
            style={{ color: palette.text }}
            boxKey={titleKey}
            onCommit={(text) => {
              setEditing(false);
              const title = text.trim() || 'Untitled';
              if (title !== frame.title) announce({ frameId: frame.id, title });
            }}
            onCancel={() => setEditing(false)}
          />
        ) : (
          <span
            className="frame-node__title"
            style={{ color: palette.text }}
            onDoubleClick={(e) => {
              e.stopPropagation();
              setEditing(true);
            }}
          >
            {frame.title}
          </span>
        )}
      </div>
      {selected && (
        <div className="frame-node__colors nodrag">
          {FRAME_COLORS.map((name) => (
            <button
              key={name}
              type="button"
              title={name}
              className="frame-node__color"
              style={{
                background: FRAME_PALETTE[name].text,
                border: name === frame.color ? '2px solid white' : 'none',
                boxShadow:
                  name === frame.color ? `0 0 0 1px ${FRAME_PALETTE[name].text}` : undefined,
              }}
              onClick={(e) => {
                e.stopPropagation();
                announce({ frameId: frame.id, color: name });
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
}
