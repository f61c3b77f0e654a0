// The eight invisible link bands of a scene card, one source and one target on
// each side. A board of cards holds several thousand of them, and the platform's
// own handle is a large component with a store subscription apiece. So until the
// pointer first comes over a card its bands are plain elements carrying the
// platform handle's classes and data, which is all the board needs to measure
// them and to aim a link at them; the platform's handles take their place for
// good as the pointer arrives, before it can press.
import { Handle, Position, type NodeHandle } from '@xyflow/react';

/** The board's id, which the platform writes into every handle's data. */
export const BOARD_ID = 'plan-board';

interface Band {
  type: 'source' | 'target';
  position: Position;
  id?: string;
  className: string;
}

// A link without a handle id ends at the first handle of its type, so the
// default ones come first. Where two share a side, the raised one starts a
// drag: the outgoing sides (right, bottom) start links.
const BANDS: Band[] = [
  { type: 'source', position: Position.Right, className: 'band-handle--right is-raised' },
  { type: 'target', position: Position.Left, className: 'band-handle--left is-raised' },
  { type: 'source', position: Position.Left, id: 'left-source', className: 'band-handle--left' },
  {
    type: 'target',
    position: Position.Right,
    id: 'right-target',
    className: 'band-handle--right',
  },
  { type: 'target', position: Position.Top, id: 'top', className: 'band-handle--top is-raised' },
  { type: 'source', position: Position.Top, id: 'top-source', className: 'band-handle--top' },
  {
    type: 'source',
    position: Position.Bottom,
    id: 'bottom',
    className: 'band-handle--bottom is-raised',
  },
  {
    type: 'target',
    position: Position.Bottom,
    id: 'bottom-target',
    className: 'band-handle--bottom',
  },
];

// A band's thickness; it lies half outside the card (canvas.css draws them so).
const BAND = 14;
// Below this height the card's own minimum height sets where its bands lie.
const CARD_MIN_HEIGHT = 120;

/**
 * Where a card of this size has its bands, as the board would measure them in the
 * drawn card; null when the card's look, not its size, would decide.
 */
export function bandBounds(width: number, height: number): NodeHandle[] | null {
  if (!(width > 0) || !(height >= CARD_MIN_HEIGHT)) return null;
  const half = BAND / 2;
  const place: Record<Position, Pick<NodeHandle, 'x' | 'y' | 'width' | 'height'>> = {
    [Position.Left]: { x: -half, y: 0, width: BAND, height },
    [Position.Right]: { x: width - half, y: 0, width: BAND, height },
    [Position.Top]: { x: 0, y: -half, width, height: BAND },
    [Position.Bottom]: { x: 0, y: height - half, width, height: BAND },
  };
  return BANDS.map((b) => ({
    id: b.id ?? null,
    type: b.type,
    position: b.position,
    ...place[b.position],
  }));
}

export function CardBands({ nodeId, live }: { nodeId: string; live: boolean }) {
  if (live)
    return BANDS.map((b, i) => (
      <Handle
        key={i}
        type={b.type}
        position={b.position}
        id={b.id}
        className={`band-handle ${b.className}`}
      />
    ));
  // As the platform draws a handle at rest: connectable at both ends, with no
  // link being drawn.
  return BANDS.map((b, i) => (
    <div
      key={i}
      data-handleid={b.id}
      data-nodeid={nodeId}
      data-handlepos={b.position}
      data-id={`${BOARD_ID}-${nodeId}-${b.id ?? null}-${b.type}`}
      className={
        `react-flow__handle react-flow__handle-${b.position} nodrag nopan band-handle ` +
        `${b.className} ${b.type} connectable connectablestart connectableend connectionindicator`
      }
    />
  ));
}
