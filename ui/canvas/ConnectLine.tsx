// The dashed line that follows the pointer while a link is dragged out of a
// scene card's quick-add button.
export function ConnectLine({
  from,
  to,
  color,
}: {
  from: { x: number; y: number };
  to: { x: number; y: number };
  color: string;
}) {
  return (
    <svg className="connect-line" aria-hidden="true">
      <line
        x1={from.x}
        y1={from.y}
        x2={to.x}
        y2={to.y}
        stroke={color}
        strokeWidth={2}
        strokeDasharray="6 4"
        opacity={0.7}
      />
    </svg>
  );
}
