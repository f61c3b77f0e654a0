// The zoomable board: holds the live nodes and links, turns gestures into
// changes and reports them to the controller, which owns the records. Node moves
// are reported 2 s after the last change; link changes at once.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type RefObject,
  type MouseEvent as ReactMouseEvent,
  type TouchEvent as ReactTouchEvent,
} from 'react';
import {
  Background,
  BackgroundVariant,
  ReactFlow,
  EdgeChangeset,
  NodeChangeset,
  useReactFlow,
  type Connection,
  type FinalConnectionState,
  type NodeChange,
} from '@xyflow/react';
import { flushSync } from 'react-dom';
import '@xyflow/react/dist/style.css';
import './canvas.css';
import type { CanvasEdge, CanvasNode } from './canvasModel';
import { DEFAULT_LINK_COLOR } from './canvasModel';
import { onBeforeClose } from '../shell/beforeClose';
import { cancelPendingSave, type CanvasSlots } from './canvasSlots';
import { BoardContext, ConnectDragContext, type Board, type ConnectDrag } from './canvasContexts';
import {
  computeAlignmentGuides,
  containsPoint,
  frameMembers,
  nearestSide,
  nodeBox,
  orientDragLink,
  sideMiddle,
  type Direction,
} from './geometry';
import { createGuideStore } from './guideStore';
import { boardLinkId, connectionTypeFor, hasLink } from './links';
import { keepUnchanged } from './stableItems';
import { AlignmentGuides } from './AlignmentGuides';
import { ConnectLine } from './ConnectLine';
import { SceneCardNode } from './SceneCardNode';
import { CharacterNode } from './CharacterNode';
import { PlaceNode } from './PlaceNode';
import { AnchorNode } from './AnchorNode';
import { NoteNode } from './NoteNode';
import { FrameNode } from './FrameNode';
import { StoryboardEdge } from './StoryboardEdge';
import { BOARD_ID, bandBounds, useBandsFromSize } from './CardBands';
import { preloadTextBox } from './LazyTextBox';
import { frameTask } from './frameTask';
import { currentNodeId } from './recordRenames';

const nodeTypes = {
  scene: SceneCardNode,
  character: CharacterNode,
  place: PlaceNode,
  anchor: AnchorNode,
  note: NoteNode,
  frame: FrameNode,
};
const edgeTypes = { storyboard: StoryboardEdge };

function applyNodeChanges(changes: NodeChange<CanvasNode>[], nodes: CanvasNode[]): CanvasNode[] {
  return new NodeChangeset<CanvasNode>(changes).applyTo(nodes);
}

export const SAVE_DEBOUNCE_MS = 2000;
const DRAG_THRESHOLD = 5;
const LONG_PRESS_MS = 500;

export interface NodeMenuEvent {
  clientX: number;
  clientY: number;
  preventDefault: () => void;
}

export interface CanvasFlowProps {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
  /** Changes when the board must take every node's position from `nodes` (undo). */
  resetToken: number;
  slots: RefObject<CanvasSlots>;
  snapToGrid: boolean;
  /** May answer the save's promise, which a closing window then waits for. */
  onNodesChanged: (nodes: CanvasNode[]) => void | Promise<unknown>;
  onEdgesChanged: (edges: CanvasEdge[]) => void;
  onNodeSelect?: (nodeId: string | null) => void;
  onNodeContextMenu?: (event: NodeMenuEvent, node: CanvasNode) => void;
  onDrop?: (event: DragEvent) => void;
  onDragOver?: (event: DragEvent) => void;
  onNewConnection?: (source: string, target: string) => void;
  onValidateConnection?: (source: string, target: string) => boolean;
  onDeleteNodes: (nodeIds: string[]) => void;
  onConnectToEmpty?: (nodeId: string, point: { x: number; y: number }) => void;
  onPaneDoubleClick?: (event: ReactMouseEvent) => void;
  onSelectionChanged?: (nodeIds: string[]) => void;
  onPaneClickCapture?: (point: { x: number; y: number }) => void;
  onUndoCapture?: () => void;
  /** Whether the node's place is stored. */
  isPlaced?: (nodeId: string) => boolean;
}

// The board draws only the cards in its view, but it draws every card it has not
// measured yet, to learn where its link bands are. A scene card of a set size is
// drawn at that size with its bands along its sides, so it comes with its size
// and bands already known: a large board draws the cards in its view and no
// others. Once the board measures a card itself (it was resized) its own
// measure holds.
function withKnownBounds(node: CanvasNode): CanvasNode {
  if (node.type !== 'scene' || node.measured) return node;
  const { width, height } = node.style ?? {};
  if (typeof width !== 'number' || typeof height !== 'number') return node;
  const handles = bandBounds(width, height);
  return handles ? { ...node, measured: { width, height }, handles } : node;
}

function boardNodes(nodes: CanvasNode[]): CanvasNode[] {
  return nodes.map(withKnownBounds);
}

// A node the controller describes anew takes the place, size and selection the
// board shows for it; one whose description did not change stays the same object.
function keepBoardState(
  current: CanvasNode[],
  next: CanvasNode[],
  previous: CanvasNode[],
): CanvasNode[] {
  // A node renamed since (its create answered) keeps what the board showed for it.
  const shownBefore = (id: string) => current.find((c) => currentNodeId(c.id) === id);
  return keepUnchanged(previous, next, current, (n, found) => {
    const shown = found ?? shownBefore(n.id);
    return shown
      ? {
          ...n,
          position: shown.position,
          width: shown.width,
          height: shown.height,
          measured: shown.measured,
          handles: shown.handles,
          selected: shown.selected,
          dragging: shown.dragging,
        }
      : withKnownBounds(n);
  });
}

// The board measuring a node it draws (each one it shows for the first time
// after an open, say) moves nothing the author placed. The first layout of a
// node that has no stored place yet is stored all the same.
function onlyMeasuredPlaced(
  changes: NodeChange<CanvasNode>[],
  placed: ((nodeId: string) => boolean) | undefined,
): boolean {
  return (
    !!placed &&
    changes.every(
      (c) =>
        c.type === 'dimensions' && c.resizing === undefined && !c.setAttributes && placed(c.id),
    )
  );
}

/** Nodes the board has measured anew lose the bands they came with. */
function dropKnownBounds(changes: NodeChange<CanvasNode>[], nodes: CanvasNode[]): CanvasNode[] {
  const measured = new Set(changes.filter((c) => c.type === 'dimensions').map((c) => c.id));
  if (measured.size === 0) return nodes;
  return nodes.map((n) => (n.handles && measured.has(n.id) ? { ...n, handles: undefined } : n));
}

const NO_LINKS: CanvasEdge[] = [];

export function CanvasFlow(props: CanvasFlowProps) {
  const { slots: slotsRef, onNodesChanged, onEdgesChanged, onDeleteNodes, onUndoCapture } = props;
  const flow = useReactFlow<CanvasNode, CanvasEdge>();
  useBandsFromSize();
  const [nodes, setNodes] = useState<CanvasNode[]>(() => boardNodes(props.nodes));
  const [edges, setEdges] = useState<CanvasEdge[]>(props.edges);
  const [given, setGiven] = useState({
    nodes: props.nodes,
    edges: props.edges,
    reset: props.resetToken,
  });
  const [guides] = useState(createGuideStore);
  const [line, setLine] = useState<{
    from: { x: number; y: number };
    to: { x: number; y: number };
    color: string;
  } | null>(null);
  const nodesRef = useRef(nodes);
  const edgesRef = useRef(edges);
  const frameSets = useRef(new Map<string, string[]>());
  const handleDragStart = useRef<string | null>(null);
  const longPress = useRef<{
    timer: ReturnType<typeof setTimeout> | null;
    x: number;
    y: number;
    fired: boolean;
  }>({
    timer: null,
    x: 0,
    y: 0,
    fired: false,
  });
  const boardRef = useRef<HTMLDivElement>(null);
  const latest = useRef(props);
  useEffect(() => {
    latest.current = props;
  });
  // The platform hands out a new instance once its pan and zoom are set up; a
  // new context value would draw every card and link again.
  const flowRef = useRef(flow);
  useEffect(() => {
    flowRef.current = flow;
  }, [flow]);
  const board = useMemo<Board>(
    () => ({
      getNode: (id) => flowRef.current.getNode(id),
      getNodes: () => flowRef.current.getNodes(),
      deleteElements: (params) => flowRef.current.deleteElements(params),
    }),
    [],
  );

  // New lists from the controller: nodes already shown keep where they are,
  // unless the controller asks for a reset.
  if (given.nodes !== props.nodes || given.reset !== props.resetToken) {
    const reset = given.reset !== props.resetToken;
    setGiven({ nodes: props.nodes, edges: props.edges, reset: props.resetToken });
    setNodes(reset ? boardNodes(props.nodes) : keepBoardState(nodes, props.nodes, given.nodes));
  }
  if (given.edges !== props.edges) {
    setGiven((g) => ({ ...g, edges: props.edges }));
    setEdges(
      keepUnchanged(given.edges, props.edges, edges, (e, shown) =>
        shown?.selected ? { ...e, selected: true } : e,
      ),
    );
  }
  useEffect(() => cancelPendingSave(slotsRef.current), [props.nodes, props.resetToken, slotsRef]);

  useEffect(() => {
    nodesRef.current = nodes;
    slotsRef.current.liveNodes = nodes;
  }, [nodes, slotsRef]);
  useEffect(() => {
    edgesRef.current = edges;
  }, [edges]);

  // The links join the board in a task of their own after the frame that first
  // shows its cards: drawn in the task where the board measures and fits every
  // card, they would hold the page that much longer.
  const hasCards = nodes.length > 0;
  const [linksShown, setLinksShown] = useState(false);
  useEffect(() => {
    if (linksShown || !hasCards) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // Drawn at once in that task: left to the page's next update, they would be
    // drawn with the first batch of cards (drawTurns), in that batch's frame.
    const task = frameTask(() => {
      timer = setTimeout(() => flushSync(() => setLinksShown(true)), 0);
    });
    task.request();
    return () => {
      task.cancel();
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [linksShown, hasCards]);

  useEffect(() => {
    const slots = slotsRef.current;
    slots.screenToFlow = (p) => flow.screenToFlowPosition(p);
    slots.zoom = {
      zoomIn: () => void flow.zoomIn({ duration: 200 }),
      zoomOut: () => void flow.zoomOut({ duration: 200 }),
      // The board reads a bare number as pixels: the margin is a share of the view.
      fitView: () => void flow.fitView({ duration: 300, padding: '15%' }),
    };
    slots.board = boardRef.current;
  }, [flow, slotsRef]);

  useEffect(() => {
    const slots = slotsRef.current;
    return () => cancelPendingSave(slots);
  }, [slotsRef]);

  // A move still waiting for its pause is sent when the window closes.
  useEffect(() => {
    const slots = slotsRef.current;
    return onBeforeClose(async () => {
      if (!slots.saveTimer) return;
      cancelPendingSave(slots);
      await latest.current.onNodesChanged(nodesRef.current);
    });
  }, [slotsRef]);

  const scheduleSave = useCallback(() => {
    const slots = slotsRef.current;
    cancelPendingSave(slots);
    slots.saveTimer = setTimeout(() => {
      slots.saveTimer = null;
      onNodesChanged(nodesRef.current);
    }, SAVE_DEBOUNCE_MS);
  }, [slotsRef, onNodesChanged]);

  const onNodesChange = useCallback(
    (changeset: NodeChangeset<CanvasNode>) => {
      const changes = changeset.toArray();
      const removed = changes.filter((c) => c.type === 'remove').map((c) => c.id);
      if (removed.length > 0) {
        onDeleteNodes(removed);
        const rest = changes.filter((c) => c.type !== 'remove');
        if (rest.length > 0) {
          setNodes((ns) => dropKnownBounds(rest, applyNodeChanges(rest, ns)));
          scheduleSave();
        }
        return;
      }
      const current = nodesRef.current;
      const byId = new Map(current.map((n) => [n.id, n]));
      const moved = new Set(changes.filter((c) => c.type === 'position').map((c) => c.id));
      const extended = [...changes];
      for (const change of changes) {
        if (change.type !== 'position' || !change.id.startsWith('frame:')) continue;
        if (!change.dragging) {
          frameSets.current.delete(change.id);
          continue;
        }
        const frame = byId.get(change.id);
        if (!frame || !change.position) continue;
        const dx = change.position.x - frame.position.x;
        const dy = change.position.y - frame.position.y;
        if (dx === 0 && dy === 0) continue;
        let members = frameSets.current.get(change.id);
        if (!members) {
          members = frameMembers(frame, current);
          frameSets.current.set(change.id, members);
        }
        for (const id of members) {
          const member = byId.get(id);
          if (!member || moved.has(id)) continue;
          moved.add(id);
          extended.push({
            type: 'position',
            id,
            position: { x: member.position.x + dx, y: member.position.y + dy },
          });
        }
      }
      setNodes((ns) => {
        const next = dropKnownBounds(extended, applyNodeChanges(extended, ns));
        nodesRef.current = next;
        return next;
      });
      if (!onlyMeasuredPlaced(changes, latest.current.isPlaced)) scheduleSave();
    },
    [onDeleteNodes, scheduleSave],
  );

  const reportEdges = useCallback(
    (next: CanvasEdge[]) => {
      edgesRef.current = next;
      setEdges(next);
      onEdgesChanged(next);
    },
    [onEdgesChanged],
  );

  const onEdgesChange = useCallback(
    (changeset: EdgeChangeset<CanvasEdge>) => reportEdges(changeset.applyTo(edgesRef.current)),
    [reportEdges],
  );

  const addLink = useCallback(
    (
      source: string,
      target: string,
      sourceHandle: string | null,
      targetHandle: string | null,
      connectionType: string,
    ) => {
      const list = edgesRef.current;
      const next = hasLink(list, source, target, sourceHandle, targetHandle)
        ? list
        : [
            ...list,
            {
              id: boardLinkId(source, target),
              source,
              target,
              type: 'storyboard',
              data: { connectionType },
              ...(sourceHandle ? { sourceHandle } : {}),
              ...(targetHandle ? { targetHandle } : {}),
            },
          ];
      reportEdges(next);
      latest.current.onNewConnection?.(source, target);
    },
    [reportEdges],
  );

  const onConnect = useCallback(
    (c: Connection) => {
      const validate = latest.current.onValidateConnection;
      if (validate && !validate(c.source, c.target)) return;
      addLink(
        c.source,
        c.target,
        c.sourceHandle ?? null,
        c.targetHandle ?? null,
        connectionTypeFor(c.source),
      );
    },
    [addLink],
  );

  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
      const start = handleDragStart.current;
      handleDragStart.current = null;
      const toEmpty = latest.current.onConnectToEmpty;
      if (!start || !start.startsWith('scene:') || !toEmpty || state.toHandle) return;
      const target = event.target as Element | null;
      if (!target?.classList?.contains('react-flow__pane')) return;
      const point = 'changedTouches' in event ? event.changedTouches[0] : event;
      if (!point) return;
      toEmpty(start, flow.screenToFlowPosition({ x: point.clientX, y: point.clientY }));
    },
    [flow],
  );

  // Dragging a link out of a scene card's quick-add button. Built once: the
  // board is read through flowRef, so no new value draws every card again.
  const connectDrag = useMemo<ConnectDrag>(() => {
    const begin = (
      nodeId: string,
      direction: Direction,
      startX: number,
      startY: number,
      listen: (
        move: (x: number, y: number, e: Event) => void,
        end: (x: number, y: number) => void,
      ) => void,
    ) => {
      const node = flowRef.current.getNode(nodeId);
      if (!node) return;
      const start = sideMiddle(nodeBox(node, 240, 200), direction);
      const color = (node.data.bookColor as string | undefined) || DEFAULT_LINK_COLOR;
      let passed = false;
      const toScreen = () => flowRef.current.flowToScreenPosition(start);
      listen(
        (x, y, e) => {
          if (
            !passed &&
            Math.abs(x - startX) <= DRAG_THRESHOLD &&
            Math.abs(y - startY) <= DRAG_THRESHOLD
          )
            return;
          passed = true;
          if (e.cancelable && e.type === 'touchmove') e.preventDefault();
          setLine({ from: toScreen(), to: { x, y }, color });
        },
        (x, y) => {
          setLine(null);
          if (!passed) return;
          const point = flowRef.current.screenToFlowPosition({ x, y });
          const target = (flowRef.current.getNodes() as CanvasNode[]).find(
            (n) =>
              n.id !== nodeId &&
              n.id.startsWith('scene:') &&
              containsPoint(nodeBox(n, 240, 200), point),
          );
          if (target) {
            if (!latest.current.onNewConnection) return;
            const side = nearestSide(point, nodeBox(target, 240, 200));
            const link = orientDragLink(nodeId, direction, target.id, side);
            addLink(
              link.source,
              link.target,
              link.sourceHandle,
              link.targetHandle,
              'scene_to_scene',
            );
          } else {
            latest.current.onConnectToEmpty?.(nodeId, point);
          }
        },
      );
    };
    return {
      onStartButtonDrag: (nodeId, direction, event) => {
        begin(nodeId, direction, event.clientX, event.clientY, (move, end) => {
          const onMove = (e: MouseEvent) => move(e.clientX, e.clientY, e);
          const onUp = (e: MouseEvent) => {
            document.removeEventListener('mousemove', onMove);
            document.removeEventListener('mouseup', onUp);
            end(e.clientX, e.clientY);
          };
          document.addEventListener('mousemove', onMove);
          document.addEventListener('mouseup', onUp);
        });
      },
      onStartButtonTouchDrag: (nodeId, direction, event: ReactTouchEvent) => {
        event.preventDefault();
        event.stopPropagation();
        const first = event.touches[0];
        if (!first) return;
        begin(nodeId, direction, first.clientX, first.clientY, (move, end) => {
          const onMove = (e: TouchEvent) => {
            const t = e.touches[0];
            if (t) move(t.clientX, t.clientY, e);
          };
          const onEnd = (e: TouchEvent) => {
            document.removeEventListener('touchmove', onMove);
            document.removeEventListener('touchend', onEnd);
            document.removeEventListener('touchcancel', onEnd);
            const t = e.changedTouches[0];
            end(t?.clientX ?? first.clientX, t?.clientY ?? first.clientY);
          };
          document.addEventListener('touchmove', onMove, { passive: false });
          document.addEventListener('touchend', onEnd);
          document.addEventListener('touchcancel', onEnd);
        });
      },
    };
  }, [addLink]);

  // Handed to every node of the board: a new function on each drawing of the
  // board would draw every node anew with it.
  const onNodeMenu = useCallback((e: ReactMouseEvent, node: CanvasNode) => {
    e.preventDefault();
    latest.current.onNodeContextMenu?.(e, node);
  }, []);

  const cancelLongPress = () => {
    if (longPress.current.timer) clearTimeout(longPress.current.timer);
    longPress.current.timer = null;
  };

  return (
    <BoardContext.Provider value={board}>
      <ConnectDragContext.Provider value={connectDrag}>
        <div
          ref={boardRef}
          className="canvas-flow"
          data-testid="canvas-board"
          // The editor of summaries and notes is fetched when the pointer first
          // comes over the board, so a first double-click finds it ready and a
          // board only looked at never loads it.
          onPointerMove={preloadTextBox}
          onPointerDown={preloadTextBox}
          onDoubleClick={(e) => {
            const target = e.target as Element;
            if (target.closest('.react-flow__node') || !target.closest('.react-flow__pane')) return;
            latest.current.onPaneDoubleClick?.(e);
          }}
          onTouchStart={(e) => {
            const el = (e.target as Element).closest('.react-flow__node');
            const id = el?.getAttribute('data-id');
            const touch = e.touches[0];
            if (!id || !touch) return;
            cancelLongPress();
            longPress.current = { timer: null, x: touch.clientX, y: touch.clientY, fired: false };
            longPress.current.timer = setTimeout(() => {
              longPress.current.fired = true;
              const node = flow.getNode(id);
              if (node)
                latest.current.onNodeContextMenu?.(
                  { clientX: touch.clientX, clientY: touch.clientY, preventDefault: () => {} },
                  node,
                );
            }, LONG_PRESS_MS);
          }}
          onTouchMove={(e) => {
            const t = e.touches[0];
            if (!t) return;
            const dx = t.clientX - longPress.current.x;
            const dy = t.clientY - longPress.current.y;
            if (dx * dx + dy * dy > 100) cancelLongPress();
          }}
          onTouchEnd={(e) => {
            cancelLongPress();
            if (longPress.current.fired) {
              e.preventDefault();
              longPress.current.fired = false;
            }
          }}
        >
          <ReactFlow<CanvasNode, CanvasEdge>
            id={BOARD_ID}
            nodes={nodes}
            edges={linksShown ? edges : NO_LINKS}
            nodeTypes={nodeTypes}
            edgeTypes={edgeTypes}
            onNodesChange={onNodesChange}
            onEdgesChange={onEdgesChange}
            onConnect={onConnect}
            onConnectStart={(_, params) => {
              handleDragStart.current = params.nodeId ?? null;
              // The link's start has every card draw its bands; drawn now, they
              // are there when the board looks up the closest one in this move.
              flushSync(() => {});
            }}
            onConnectEnd={onConnectEnd}
            onlyRenderVisibleElements
            minZoom={0.1}
            maxZoom={2}
            fitView
            defaultViewport={{ x: 0, y: 0, zoom: 0.8 }}
            panOnDrag={[1, 2]}
            selectionOnDrag
            zoomOnScroll
            zoomOnDoubleClick={false}
            connectionRadius={80}
            snapToGrid={props.snapToGrid}
            snapGrid={[20, 20]}
            deleteKeyCode="Backspace"
            style={{ background: '#FAF8F4' }}
            onPaneContextMenu={(e) => e.preventDefault()}
            onNodeContextMenu={onNodeMenu}
            onPaneClick={(e) => {
              latest.current.onPaneClickCapture?.(
                flow.screenToFlowPosition({ x: e.clientX, y: e.clientY }),
              );
            }}
            onSelectionChange={({ nodes: selected }) => {
              const ids = selected.map((n) => n.id);
              latest.current.onNodeSelect?.(ids.length === 1 ? ids[0] : null);
              latest.current.onSelectionChanged?.(ids);
            }}
            onNodeDragStart={() => onUndoCapture?.()}
            onNodeDrag={(_, node) => {
              const others = nodesRef.current
                .filter((n) => n.id !== node.id)
                .map((n) => nodeBox(n, 200, 100));
              guides.set(computeAlignmentGuides(nodeBox(node, 200, 100), others));
            }}
            onNodeDragStop={() => guides.set([])}
            onDrop={(e) => latest.current.onDrop?.(e)}
            onDragOver={(e) => latest.current.onDragOver?.(e)}
          >
            <Background variant={BackgroundVariant.Dots} gap={28} size={0.8} color="#E8D5C4" />
            <AlignmentGuides store={guides} />
          </ReactFlow>
          {line && <ConnectLine from={line.from} to={line.to} color={line.color} />}
        </div>
      </ConnectDragContext.Provider>
    </BoardContext.Provider>
  );
}
