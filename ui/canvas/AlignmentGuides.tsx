// The alignment lines shown while a node is dragged, drawn over the board.
import { memo, useSyncExternalStore } from 'react';
import { useViewport } from '@xyflow/react';
import type { GuideStore } from './guideStore';

export const AlignmentGuides = memo(function AlignmentGuides({ store }: { store: GuideStore }) {
  const guides = useSyncExternalStore(store.subscribe, store.get);
  const { x, y, zoom } = useViewport();
  if (guides.length === 0) return null;
  return (
    <svg className="alignment-guides" aria-hidden="true">
      {guides.map((g, i) =>
        g.orientation === 'horizontal' ? (
          <line
            key={i}
            x1={g.from * zoom + x}
            x2={g.to * zoom + x}
            y1={g.position * zoom + y}
            y2={g.position * zoom + y}
          />
        ) : (
          <line
            key={i}
            x1={g.position * zoom + x}
            x2={g.position * zoom + x}
            y1={g.from * zoom + y}
            y2={g.to * zoom + y}
          />
        ),
      )}
    </svg>
  );
});
