// The one link kind of the board: a rounded step path coloured by its type or
// book, solid when it drives the layout, with a delete button on click.
import { memo, useState } from 'react';
import { BaseEdge, EdgeLabelRenderer, getSmoothStepPath, type EdgeProps } from '@xyflow/react';
import { useBoard, useDisplayScale } from './canvasContexts';
import { hoverEmphasis, linkStyle } from './links';
import type { CanvasEdge } from './canvasModel';

const HIT_CLASS = 'storyboard-edge__hit';

function isDeleteButton(target: EventTarget | null): boolean {
  return !!(target as Element | null)?.closest?.('.storyboard-edge__delete');
}

export const StoryboardEdge = memo(function StoryboardEdge(props: EdgeProps<CanvasEdge>) {
  const {
    id,
    sourceX,
    sourceY,
    targetX,
    targetY,
    sourcePosition,
    targetPosition,
    data,
    markerEnd,
  } = props;
  const { edgeScale } = useDisplayScale();
  const { deleteElements } = useBoard();
  const [hovered, setHovered] = useState(false);
  const [showDelete, setShowDelete] = useState(false);
  const [path] = getSmoothStepPath({
    sourceX,
    sourceY,
    targetX,
    targetY,
    sourcePosition,
    targetPosition,
    borderRadius: 16,
  });
  const look = linkStyle(data?.connectionType as string | undefined);
  const color = (data?.edgeColor as string | undefined) || look.color;
  const width = look.width * edgeScale;
  const shown = hovered ? hoverEmphasis(width, look.opacity) : { width, opacity: look.opacity };
  const midX = (sourceX + targetX) / 2;
  const midY = (sourceY + targetY) / 2;
  return (
    <>
      <BaseEdge
        id={id}
        path={path}
        markerEnd={markerEnd}
        // The wide hit path below takes the pointer; the platform's own one
        // would be a second such path on every link.
        interactionWidth={0}
        style={{
          stroke: color,
          strokeWidth: shown.width,
          opacity: shown.opacity,
          strokeDasharray: data?.drivesLayout ? undefined : '6 4',
          transition: 'stroke-width 0.15s, opacity 0.15s',
        }}
      />
      <path
        d={path}
        fill="none"
        stroke="transparent"
        strokeWidth={32}
        className={HIT_CLASS}
        data-testid={`edge-${id}`}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={(e) => {
          setHovered(false);
          // The delete button lies over the link's middle: moving onto it keeps it.
          if (!isDeleteButton(e.relatedTarget)) setShowDelete(false);
        }}
        onClick={() => setShowDelete((v) => !v)}
        onTouchEnd={(e) => {
          e.preventDefault();
          setShowDelete((v) => !v);
        }}
      />
      {showDelete && (
        <EdgeLabelRenderer>
          <button
            type="button"
            className="storyboard-edge__delete nodrag nopan"
            title="Delete edge"
            style={{ transform: `translate(-50%, -50%) translate(${midX}px, ${midY}px)` }}
            onMouseEnter={() => setHovered(true)}
            onMouseLeave={(e) => {
              if ((e.relatedTarget as Element | null)?.classList?.contains(HIT_CLASS)) return;
              setHovered(false);
              setShowDelete(false);
            }}
            onClick={(e) => {
              e.stopPropagation();
              setShowDelete(false);
              void deleteElements({ edges: [{ id }] });
            }}
          >
            ×
          </button>
        </EdgeLabelRenderer>
      )}
    </>
  );
});
