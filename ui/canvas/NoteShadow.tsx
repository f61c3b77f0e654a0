// A note's shadow, drawn under its sheet by an SVG filter. The desktop web
// engine keeps an SVG filter's result until the filtered shape changes, while
// a CSS filter is worked out again whenever anything above it repaints: on a
// note being typed into that was every key.
import { useId } from 'react';

interface Shadow {
  dy: number;
  /** The blur's standard deviation, as in a CSS drop-shadow(). */
  blur: number;
  color: string;
  opacity: number;
}

const RESTING: Shadow[] = [
  { dy: 1, blur: 3, color: '#000', opacity: 0.06 },
  { dy: 3, blur: 10, color: '#000', opacity: 0.07 },
];

function selectedShadows(accent: string): Shadow[] {
  return [
    { dy: 1, blur: 3, color: '#000', opacity: 0.08 },
    { dy: 4, blur: 14, color: '#000', opacity: 0.1 },
    { dy: 0, blur: 2, color: accent, opacity: 1 },
  ];
}

export function NoteShadow({
  selected,
  accent,
  fill,
}: {
  selected: boolean;
  accent: string;
  fill: string;
}) {
  // An id fit for url(#…) whatever characters React puts in its own.
  const id = `note-shadow${useId().replace(/[^\w-]/g, '_')}`;
  const shadows = selected ? selectedShadows(accent) : RESTING;
  return (
    <svg className="note-node__shadow" aria-hidden="true">
      {/* The whole drawing, which reaches past the sheet by more than the
          shadows spread. Each shadow falls from the ones before it, as the
          drop-shadows of one CSS filter do. */}
      <filter
        id={id}
        filterUnits="userSpaceOnUse"
        x="0"
        y="0"
        width="100%"
        height="100%"
        colorInterpolationFilters="sRGB"
      >
        {shadows.map((s, i) => (
          <feDropShadow
            key={i}
            dx="0"
            dy={s.dy}
            stdDeviation={s.blur}
            floodColor={s.color}
            floodOpacity={s.opacity}
          />
        ))}
      </filter>
      <g filter={`url(#${id})`}>
        <rect className="note-node__shadow-shape" fill={fill} />
      </g>
    </svg>
  );
}
