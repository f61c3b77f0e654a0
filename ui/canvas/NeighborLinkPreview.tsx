// The dashed link a quick-add button would draw to the neighbouring card.
import type { Direction, Neighbor } from './geometry';
import { sideMiddle } from './geometry';

const OPPOSITE: Record<Direction, Direction> = {
  right: 'left',
  left: 'right',
  bottom: 'top',
  top: 'bottom',
};

export function NeighborLinkPreview({
  direction,
  width,
  height,
  neighbor,
  color,
}: {
  direction: Direction;
  width: number;
  height: number;
  neighbor: Neighbor;
  color: string;
}) {
  const from = sideMiddle({ x: 0, y: 0, width, height }, direction);
  const to = sideMiddle(
    {
      x: neighbor.relative.x,
      y: neighbor.relative.y,
      width: neighbor.width,
      height: neighbor.height,
    },
    OPPOSITE[direction],
  );
  const mid = { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 };
  const minX = Math.min(from.x, to.x) - 20;
  const minY = Math.min(from.y, to.y) - 20;
  return (
    <svg
      className="neighbor-preview"
      style={{ left: minX, top: minY }}
      width={Math.abs(to.x - from.x) + 40}
      height={Math.abs(to.y - from.y) + 40}
      viewBox={`${minX} ${minY} ${Math.abs(to.x - from.x) + 40} ${Math.abs(to.y - from.y) + 40}`}
    >
      <line
        x1={from.x}
        y1={from.y}
        x2={to.x}
        y2={to.y}
        stroke={color}
        strokeWidth={2}
        strokeDasharray="6 4"
        opacity={0.5}
      />
      <circle cx={from.x} cy={from.y} r={4} fill={color} opacity={0.4} />
      <circle cx={to.x} cy={to.y} r={4} fill={color} opacity={0.4} />
      <circle cx={mid.x} cy={mid.y} r={10} fill={color} opacity={0.3} />
      <path
        d={`M ${mid.x - 4} ${mid.y + 1} l 3 -3 M ${mid.x + 1} ${mid.y - 4} h 3 v 3 M ${mid.x + 4} ${mid.y - 4} l -5 5`}
        stroke="white"
        strokeWidth={1.5}
        fill="none"
      />
    </svg>
  );
}
