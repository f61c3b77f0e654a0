// The year of daily writing as a grid of weeks, with month and day labels, a
// legend and a tooltip per day.
import { useMemo, useState } from 'react';
import { AddedRemoved } from './AddedRemoved';
import {
  CELL,
  DAY_LABELS,
  HEIGHT,
  LEFT,
  LEVEL_COLOURS,
  STEP,
  TOP,
  WIDTH,
  buildHeatmap,
  dateKey,
  longDay,
  type HeatmapCell,
  type WritingDay,
} from './activity';

const GRID_BOTTOM = TOP + 7 * STEP; // 107

export function WritingHeatmap({ daily, today }: { daily: WritingDay[]; today: Date }) {
  const map = useMemo(() => buildHeatmap(daily, today), [daily, today]);
  const [hovered, setHovered] = useState<HeatmapCell | null>(null);

  return (
    <div className="vc-heatmap" onMouseLeave={() => setHovered(null)}>
      <svg
        viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
        width="100%"
        role="img"
        aria-label="Writing heatmap"
        className="vc-heatmap__svg"
      >
        {map.months.map((m) => (
          <text
            key={`m${m.column}`}
            x={LEFT + STEP * m.column}
            y={11}
            fontSize={10}
            fontFamily="sans-serif"
            fill="#8B7355"
          >
            {m.text}
          </text>
        ))}
        {DAY_LABELS.map((label, row) =>
          label ? (
            <text
              key={`d${row}`}
              x={0}
              y={TOP + STEP * row + 10}
              fontSize={9}
              fontFamily="sans-serif"
              fill="#8B7355"
            >
              {label}
            </text>
          ) : null,
        )}
        {map.cells.map((cell) => (
          <rect
            key={`${cell.column}-${cell.row}`}
            x={LEFT + STEP * cell.column}
            y={TOP + STEP * cell.row}
            width={CELL}
            height={CELL}
            rx={2}
            fill={LEVEL_COLOURS[cell.level]}
            data-date={dateKey(cell.date)}
            data-level={cell.level}
            className="vc-heatmap__cell"
            onMouseEnter={() => setHovered(cell)}
            onMouseLeave={() => setHovered(null)}
          />
        ))}
        <text x={WIDTH - 120} y={GRID_BOTTOM + 18} fontSize={9} fill="#8B7355">
          Less
        </text>
        {LEVEL_COLOURS.map((colour, i) => (
          <rect
            key={colour}
            x={WIDTH - 96 + STEP * i}
            y={GRID_BOTTOM + 8}
            width={CELL}
            height={CELL}
            rx={2}
            fill={colour}
          />
        ))}
        <text
          x={WIDTH - 96 + STEP * (LEVEL_COLOURS.length - 1) + CELL + 3}
          y={GRID_BOTTOM + 18}
          fontSize={9}
          fill="#8B7355"
        >
          More
        </text>
      </svg>
      {hovered && (
        <div
          className="vc-heatmap__tooltip"
          role="tooltip"
          style={{
            left: `${((LEFT + STEP * hovered.column + CELL / 2) / WIDTH) * 100}%`,
            top: `${((TOP + STEP * hovered.row) / HEIGHT) * 100}%`,
          }}
        >
          {hovered.added > 0 || hovered.removed > 0 ? (
            <AddedRemoved added={hovered.added} removed={hovered.removed} />
          ) : (
            <span>No writing</span>
          )}{' '}
          <span className="vc-heatmap__tooltip-date">{longDay(hovered.date)}</span>
        </div>
      )}
    </div>
  );
}
