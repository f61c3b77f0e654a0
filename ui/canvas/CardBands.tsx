// The eight invisible link bands of a scene card, one source and one target on
// each side. A board of cards holds several thousand of them, and the platform's
// own handle is a large component with a store subscription apiece. So until the
// pointer first comes over a card its bands are plain elements carrying the
// platform handle's classes and data, which is all the board needs to measure
// them and to aim a link at them; the platform's handles take their place for
// good as the pointer arrives, before it can press. A card whose bands the board
// already knows from its size draws none at rest, only while a link is drawn.
import { useLayoutEffect, type CSSProperties } from 'react';
import {
  Handle,
  Position,
  useConnection,
  useReactFlowStoreApi,
  type InternalNode,
  type NodeHandle,
} from '@xyflow/react';

/** The board's id, which the platform writes into every handle's data. */
export const BOARD_ID = 'plan-board';

/** Where nothing hovers there is no pointer to wait for: a node's handles and buttons are there from the start. */
export const NO_HOVER =
  typeof window !== 'undefined' && !!window.matchMedia?.('(hover: none)').matches;

export interface RestingHandleProps {
  nodeId: string;
  type: 'source' | 'target';
  position: Position;
  id?: string;
  className: string;
  style?: CSSProperties;
}

/**
 * A link handle as the platform draws it at rest (connectable at both ends, with
 * no link being drawn): the board measures it and aims a link at it alike, but
 * it holds no store subscription of its own.
 */
export function RestingHandle({
  nodeId,
  type,
  position,
  id,
  className,
  style,
}: RestingHandleProps) {
  return (
    <div
      data-handleid={id}
      data-nodeid={nodeId}
      data-handlepos={position}
      data-id={`${BOARD_ID}-${nodeId}-${id ?? null}-${type}`}
      className={
        `react-flow__handle react-flow__handle-${position} nodrag nopan ${className} ` +
        `${type} connectable connectablestart connectableend connectionindicator`
      }
      style={style}
    />
  );
}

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

type HandleBounds = NonNullable<InternalNode['internals']['handleBounds']>;

function boundsOf(nodeId: string, handles: NodeHandle[]): HandleBounds {
  const of = (type: 'source' | 'target') =>
    handles
      .filter((h) => h.type === type)
      .map((h) => ({ ...h, nodeId, width: h.width ?? 1, height: h.height ?? 1 }));
  return { source: of('source'), target: of('target') };
}

/**
 * The board measures a card's bands from its drawn elements whenever it measures
 * the card. A scene card that draws none has them where its size puts them, as
 * the board would have measured them.
 */
export function useBandsFromSize(): void {
  const { optionsStore, nodesStore } = useReactFlowStoreApi();
  useLayoutEffect(() => {
    const measure = optionsStore.getState().updateNodeInternals;
    optionsStore.setState({
      updateNodeInternals: (updates, params) => {
        const { nodeLookup } = nodesStore.getState();
        const before = new Map([...updates.keys()].map((id) => [id, nodeLookup.get(id)]));
        measure(updates, params);
        for (const { id, nodeElement } of updates.values()) {
          const node = nodeLookup.get(id);
          // Untouched by the measure, the node keeps the bands it had.
          if (!node || node === before.get(id) || node.type !== 'scene') continue;
          if (nodeElement.querySelector('.react-flow__handle')) continue;
          const handles = bandBounds(node.measured.width ?? 0, node.measured.height ?? 0);
          // The measure made this node afresh: nothing holds its bands yet.
          if (handles) node.internals.handleBounds = boundsOf(id, handles);
        }
      },
    });
    return () => optionsStore.setState({ updateNodeInternals: measure });
  }, [optionsStore, nodesStore]);
}

export function CardBands({
  nodeId,
  live,
  atRest,
}: {
  nodeId: string;
  live: boolean;
  /** Drawn while no link is drawn: the board measures them. */
  atRest: boolean;
}) {
  // Drawn for the link's closest band, which the board looks up among the elements.
  const linking = useConnection((c) => c.inProgress);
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
  if (!atRest && !linking) return null;
  return BANDS.map((b, i) => (
    <RestingHandle
      key={i}
      nodeId={nodeId}
      type={b.type}
      position={b.position}
      id={b.id}
      className={`band-handle ${b.className}`}
    />
  ));
}
