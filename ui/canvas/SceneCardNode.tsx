// A scene on the board: title, status, book and chapter, cast, summary, word
// count, mood and time of day, each edited in place by a double-click. Buttons
// on its sides add a copy, link to the neighbouring card, or drag out a link.
import { memo, useCallback, useEffect, useRef, useState } from 'react';
import { NodeResizer, type NodeProps } from '@xyflow/react';
import { flushSync } from 'react-dom';
import type {
  Book,
  Chapter,
  Character,
  Place,
  ScenePerspective,
  SceneWithTitles,
} from '../shell/records';
import { useBoard, useCanvasNodeActions, useConnectDrag, useDisplayScale } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { findNeighborScene, type Direction, type Neighbor } from './geometry';
import { characterColor, moodColor, perspectiveBadge, timeOfDayIcon } from './sceneCardRules';
import { PLACE_COLOR } from './nodeStyles';
import { CardBands, NO_HOVER } from './CardBands';
import { fieldReopened, InlineField } from './InlineField';
import { LazyTextBox } from './LazyTextBox';
import { SummaryView } from './SummaryView';
import { ChapterPicker } from './ChapterPicker';
import { CharacterAssignMenu } from './CharacterAssignMenu';
import { PlaceAssignMenu } from './PlaceAssignMenu';
import { NeighborLinkPreview } from './NeighborLinkPreview';
import { SceneCardPreview } from './SceneCardPreview';
import { usePopupClose } from './usePopupClose';
import { useEditStart, useReopenAfterRename } from './useEditStart';
import { useDrawTurn } from './drawTurns';
import { CardIcon } from './cardIcons';
import { nameInitial } from '../entities/nameInitial';

export const SCENE_STATUSES = ['draft', 'outline', 'revision', 'final'];
const FALLBACK = '#7B5EA7';
const DIRECTIONS: Direction[] = ['right', 'left', 'bottom', 'top'];
// The buttons fade out over this long before they leave the card.
const BUTTONS_FADE_MS = 150;
// As a number's own toLocaleString() writes it; made once, not once per card.
const wordCount = new Intl.NumberFormat();

interface SceneData {
  entity: SceneWithTitles;
  characters: Character[];
  places: Place[];
  allCharacters: Character[];
  allPlaces: Place[];
  allBooks: Book[];
  allChapters: Chapter[];
  bookColor?: string;
  chapterColor?: string;
  bookTitle?: string;
  chapterTitle?: string;
  perspectives: ScenePerspective[];
  activePerspectiveId: string | null;
}

type Field = 'title' | 'mood' | 'time';
const FIELDS: Field[] = ['title', 'mood', 'time'];
type Menu = 'status' | 'chapter' | 'characters' | 'places';

function Popup({
  onClose,
  className,
  children,
}: {
  onClose: () => void;
  className: string;
  children: React.ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  usePopupClose(ref, onClose);
  return (
    <div ref={ref} className={`scene-card__popup ${className}`}>
      {children}
    </div>
  );
}

const cardSizes = new Map<Element, (width: number, height: number) => void>();
let cardObserver: ResizeObserver | null = null;

// One observer for every card: a board of hundreds would otherwise make one
// apiece, each with a report of its own after every layout that sizes it.
function watchCardSize(el: Element, report: (width: number, height: number) => void): () => void {
  if (typeof ResizeObserver === 'undefined') return () => {};
  cardObserver ??= new ResizeObserver((entries) => {
    for (const entry of entries)
      cardSizes.get(entry.target)?.(entry.contentRect.width, entry.contentRect.height);
  });
  cardSizes.set(el, report);
  cardObserver.observe(el);
  return () => {
    cardSizes.delete(el);
    cardObserver?.unobserve(el);
  };
}

// A card being dragged draws the same on every frame: where it stands is the
// board's business, so only what the card shows is compared.
function sameCard(a: NodeProps<CanvasNode>, b: NodeProps<CanvasNode>): boolean {
  return a.id === b.id && a.data === b.data && a.selected === b.selected;
}

export const SceneCardNode = memo(function SceneCardNode(props: NodeProps<CanvasNode>) {
  const { id, data, selected } = props;
  const flow = useBoard();
  // Drawn before the pointer event ends, so the press that may follow finds
  // the platform's own link handles.
  const [bandsLive, setBandsLive] = useState(NO_HOVER);
  // A card that came with its bands known (its set size) need not draw them for
  // the board to measure.
  const [bandsAtRest] = useState(() => !flow.getNode(id)?.handles);
  const pointerArrives = () => {
    if (!bandsLive) flushSync(() => setBandsLive(true));
  };
  const drawn = useDrawTurn();
  const bands = <CardBands nodeId={id} live={bandsLive} atRest={bandsAtRest} />;

  // Its turn to draw in full is still to come: the card's frame and link bands.
  // The frame holds none of the full card's state, so a board of many cards
  // waiting for their turn sets up little for each.
  if (!drawn)
    return (
      <div
        className={`scene-card${selected ? ' is-selected' : ''}`}
        data-testid={`scene-card-${(data as unknown as SceneData).entity.id}`}
        onPointerEnter={pointerArrives}
      >
        {bands}
      </div>
    );
  return <DrawnSceneCard {...props} bands={bands} pointerArrives={pointerArrives} />;
}, sameCard);

function DrawnSceneCard({
  id,
  data: raw,
  selected,
  width,
  height,
  bands,
  pointerArrives,
}: NodeProps<CanvasNode> & { bands: React.ReactNode; pointerArrives: () => void }) {
  const data = raw as unknown as SceneData;
  const scene = data.entity;
  const actions = useCanvasNodeActions();
  const drag = useConnectDrag();
  const { fontScale } = useDisplayScale();
  const flow = useBoard();
  const cardRef = useRef<HTMLDivElement>(null);
  // The size the board gives, so a card of a set size draws once, not again when
  // its own size is first reported.
  const [size, setSize] = useState(() => ({ width: width || 240, height: height || 200 }));
  const fieldKey = (which: Field) => `scene-${which}:${scene.id}`;
  // A card made on the board is drawn anew once its create answers.
  const [field, setField] = useState<Field | null>(
    () => FIELDS.find((which) => fieldReopened(fieldKey(which))) ?? null,
  );
  const [menu, setMenu] = useState<Menu | null>(null);
  const [summaryEditing, setSummaryEditing] = useState(false);
  const summaryEdit = useEditStart(summaryEditing);
  useReopenAfterRename(`summary:${scene.id}`, summaryEdit.begin, () => setSummaryEditing(true));
  const [hover, setHover] = useState<{ direction: Direction; neighbor: Neighbor | null } | null>(
    null,
  );
  // The quick-add buttons are mounted only while they can be seen: a board of
  // many cards draws four fewer elements per card.
  const [pointerIn, setPointerIn] = useState(false);
  const fadeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (fadeTimer.current) clearTimeout(fadeTimer.current);
    },
    [],
  );
  const pointerEnters = () => {
    if (fadeTimer.current) clearTimeout(fadeTimer.current);
    fadeTimer.current = null;
    setPointerIn(true);
  };
  const pointerLeaves = () => {
    setHover(null);
    if (fadeTimer.current) clearTimeout(fadeTimer.current);
    fadeTimer.current = setTimeout(() => {
      fadeTimer.current = null;
      setPointerIn(false);
    }, BUTTONS_FADE_MS);
  };
  const showButtons = pointerIn || !!selected || NO_HOVER;
  const headerColor = data.chapterColor || FALLBACK;
  const accent = data.bookColor || FALLBACK;
  const S = (fontScale * size.width) / 240;
  const u = (n: number) => n * S;
  // canvas.css sizes the card's parts by this scale; at 1 it needs no style of its own.
  const scaled = S === 1 ? undefined : ({ '--card-scale': S } as React.CSSProperties);
  const closeMenu = useCallback(() => setMenu(null), []);

  useEffect(() => {
    const el = cardRef.current;
    if (!el) return;
    return watchCardSize(el, (width, height) => {
      if (width > 0 && height > 0)
        setSize((was) => (was.width === width && was.height === height ? was : { width, height }));
    });
  }, []);

  const perspectiveIds = data.perspectives.map((p) => p.id);
  const hasPerspectives = perspectiveIds.length > 0;
  const assignedCharacters = new Set(data.characters.map((c) => c.id));
  const assignedPlaces = new Set(data.places.map((p) => p.id));
  const timeIcon = timeOfDayIcon(scene.time_of_day);

  const commitText = (which: Field, text: string) => {
    setField(null);
    if (which === 'title') {
      const next = text.trim();
      if (next && next !== scene.title.trim()) actions.onTitleEdit(scene.id, next);
    } else if (which === 'mood') {
      if (text.trim() !== (scene.mood ?? '').trim()) actions.onMoodEdit(scene.id, text.trim());
    } else if (text.trim() !== (scene.time_of_day ?? '').trim()) {
      actions.onTimeOfDayEdit(scene.id, text.trim());
    }
  };

  const enterButton = (direction: Direction) => {
    const self = flow.getNode(id) as CanvasNode | undefined;
    const neighbor = self
      ? findNeighborScene(direction, self, flow.getNodes() as CanvasNode[])
      : null;
    setHover({ direction, neighbor });
  };

  const clickButton = (direction: Direction) => {
    const neighbor = hover?.direction === direction ? hover.neighbor : null;
    setHover(null);
    if (neighbor) void actions.onConnectScenes(scene.id, neighbor.sceneId, direction);
    else
      void actions.onDuplicateScene(scene.id, direction, {
        width: size.width,
        height: size.height,
      });
  };

  const summaryView = (
    <SummaryView
      value={scene.ai_summary}
      emptyLine="Double-click to add summary…"
      color="#8B7355"
      className="scene-card__summary-box"
    />
  );

  return (
    <div
      ref={cardRef}
      className={`scene-card${selected ? ' is-selected' : ''}`}
      style={scaled}
      data-testid={`scene-card-${scene.id}`}
      onPointerEnter={pointerArrives}
      onMouseEnter={pointerEnters}
      onMouseLeave={pointerLeaves}
    >
      {selected && (
        <NodeResizer
          minWidth={220}
          minHeight={120}
          handleStyle={{
            width: 6,
            height: 6,
            background: headerColor,
            opacity: 0.5,
            border: 'none',
          }}
          lineStyle={{ display: 'none' }}
          onResizeStart={() => actions.onUndoCapture()}
        />
      )}
      {bands}

      <div
        className="scene-card__header"
        style={{ background: headerColor }}
        title={hasPerspectives ? 'Double-click to cycle perspective' : undefined}
        onDoubleClick={(e) => {
          e.stopPropagation();
          if (hasPerspectives) actions.onCyclePerspective(scene.id);
        }}
      >
        <span
          className="scene-card__open card-icon card-icon--open"
          title="Double-click to open in editor"
          onDoubleClick={(e) => {
            e.stopPropagation();
            actions.onOpenInEditor(scene.id);
          }}
        />
        {field === 'title' ? (
          <InlineField
            initial={scene.title}
            className="scene-card__title-field"
            style={{ fontSize: u(12) }}
            boxKey={fieldKey('title')}
            onCommit={(t) => commitText('title', t)}
            onCancel={() => setField(null)}
          />
        ) : (
          <span
            className="scene-card__title"
            title="Double-click to edit title"
            onDoubleClick={(e) => {
              e.stopPropagation();
              setField('title');
            }}
          >
            {scene.title}
          </span>
        )}
        {hasPerspectives && (
          <span className="scene-card__badge" style={{ background: `${accent}CC` }}>
            {perspectiveBadge(perspectiveIds, data.activePerspectiveId)}
          </span>
        )}
        <span className="scene-card__status-wrap">
          <span
            className="scene-card__status"
            title="Double-click to change status"
            onDoubleClick={(e) => {
              e.stopPropagation();
              setMenu('status');
            }}
          >
            {(scene.status || 'draft').toUpperCase()}
          </span>
          {menu === 'status' && (
            <Popup onClose={closeMenu} className="status-menu nodrag">
              {SCENE_STATUSES.map((status) => (
                <button
                  key={status}
                  type="button"
                  className={`status-menu__item${status === (scene.status || 'draft') ? ' is-current' : ''}`}
                  onClick={() => {
                    setMenu(null);
                    if (status !== (scene.status || 'draft'))
                      actions.onStatusEdit(scene.id, status);
                  }}
                >
                  {status}
                </button>
              ))}
            </Popup>
          )}
        </span>
      </div>

      {(data.bookTitle || data.chapterTitle) && (
        <div
          className="scene-card__breadcrumb"
          title="Double-click to reassign chapter"
          onDoubleClick={(e) => {
            e.stopPropagation();
            setMenu('chapter');
          }}
        >
          <span className="scene-card__breadcrumb-text">
            {data.bookTitle}
            {data.chapterTitle ? ` › ${data.chapterTitle}` : ''}
          </span>
          {menu === 'chapter' && (
            <Popup onClose={closeMenu} className="scene-card__chapter-popup">
              <ChapterPicker
                books={data.allBooks}
                chapters={data.allChapters}
                currentChapterId={scene.chapter_id}
                placement="below"
                onSelect={(chapterId) => {
                  setMenu(null);
                  actions.onChapterReassign(scene.id, chapterId);
                }}
              />
            </Popup>
          )}
        </div>
      )}

      {(data.characters.length > 0 ||
        data.places.length > 0 ||
        data.allCharacters.length > 0 ||
        data.allPlaces.length > 0) && (
        <div className="scene-card__cast">
          <span
            className="scene-card__characters"
            title="Double-click to assign characters"
            onDoubleClick={(e) => {
              e.stopPropagation();
              setMenu('characters');
            }}
          >
            {data.characters.length === 0 ? (
              <span className="cast-circle cast-circle--empty">+</span>
            ) : (
              data.characters.slice(0, 4).map((c) => (
                <span
                  key={c.id}
                  className="cast-circle"
                  title={c.name}
                  style={{ background: characterColor(c.id) }}
                >
                  {nameInitial(c.name)}
                </span>
              ))
            )}
            {data.characters.length > 4 && (
              <span className="scene-card__more">+{data.characters.length - 4}</span>
            )}
            {menu === 'characters' && (
              <Popup
                onClose={closeMenu}
                className="scene-card__cast-popup scene-card__cast-popup--left"
              >
                <CharacterAssignMenu
                  characters={data.allCharacters}
                  assigned={assignedCharacters}
                  onToggle={(characterId, assign) =>
                    actions.onToggleCharacter(scene.id, characterId, assign)
                  }
                />
              </Popup>
            )}
          </span>
          <span
            className="scene-card__places"
            title="Double-click to assign places"
            onDoubleClick={(e) => {
              e.stopPropagation();
              setMenu('places');
            }}
          >
            {data.places.length === 0 ? (
              <span className="place-pill place-pill--empty">● + place</span>
            ) : (
              data.places.slice(0, 2).map((p) => (
                <span key={p.id} className="place-pill" title={p.name} style={{ maxWidth: u(80) }}>
                  <span style={{ color: PLACE_COLOR }}>●</span> {p.name}
                </span>
              ))
            )}
            {menu === 'places' && (
              <Popup
                onClose={closeMenu}
                className="scene-card__cast-popup scene-card__cast-popup--right"
              >
                <PlaceAssignMenu
                  places={data.allPlaces}
                  assigned={assignedPlaces}
                  onToggle={(placeId, assign) => actions.onTogglePlace(scene.id, placeId, assign)}
                />
              </Popup>
            )}
          </span>
        </div>
      )}

      <div
        {...summaryEdit.catcher}
        className={`scene-card__summary${summaryEditing ? ' nokey' : ''}`}
        onDoubleClick={(e) => {
          e.stopPropagation();
          if (summaryEditing) return;
          summaryEdit.begin(null);
          setSummaryEditing(true);
        }}
      >
        {summaryEditing ? (
          <LazyTextBox
            kind="summary"
            value={scene.ai_summary}
            onEditEnd={() => setSummaryEditing(false)}
            onSend={(value) => actions.onSummaryEdit(scene.id, value)}
            boxKey={`summary:${scene.id}`}
            defaultColor="#8B7355"
            className="scene-card__summary-box"
            fallback={summaryView}
            start={summaryEdit.start}
          />
        ) : (
          summaryView
        )}
      </div>

      <div className="scene-card__footer nodrag">
        {scene.word_count > 0 && (
          <>
            <span>{wordCount.format(scene.word_count)}w</span>
            <span>·</span>
          </>
        )}
        {field === 'mood' ? (
          <InlineField
            initial={scene.mood ?? ''}
            placeholder="mood"
            style={{ width: 64 }}
            boxKey={fieldKey('mood')}
            onCommit={(t) => commitText('mood', t)}
            onCancel={() => setField(null)}
          />
        ) : (
          <span
            className={`scene-card__mood${scene.mood ? '' : ' is-empty'}`}
            title={scene.mood ? 'Double-click to edit mood' : 'Double-click to add mood'}
            onDoubleClick={(e) => {
              e.stopPropagation();
              setField('mood');
            }}
          >
            {scene.mood && (
              <span className="mood-dot" style={{ background: moodColor(scene.mood) }} />
            )}
            {scene.mood || 'mood'}
          </span>
        )}
        <span>·</span>
        {field === 'time' ? (
          <InlineField
            initial={scene.time_of_day ?? ''}
            placeholder="time of day"
            style={{ width: 64 }}
            boxKey={fieldKey('time')}
            onCommit={(t) => commitText('time', t)}
            onCancel={() => setField(null)}
          />
        ) : (
          <span
            className={`scene-card__time${scene.time_of_day ? '' : ' is-empty'}`}
            title={
              scene.time_of_day
                ? 'Double-click to edit time of day'
                : 'Double-click to add time of day'
            }
            onDoubleClick={(e) => {
              e.stopPropagation();
              setField('time');
            }}
          >
            {timeIcon && <CardIcon name={timeIcon} />}
            {scene.time_of_day || 'time'}
          </span>
        )}
      </div>

      {showButtons &&
        DIRECTIONS.map((direction) => (
          <button
            key={direction}
            type="button"
            className={`quick-add quick-add--${direction} nodrag`}
            style={{ background: accent }}
            aria-label={`Add scene ${direction}`}
            data-testid={`quick-add-${direction}`}
            onMouseEnter={() => enterButton(direction)}
            onMouseLeave={() => setHover(null)}
            onMouseDown={(e) => {
              e.stopPropagation();
              drag.onStartButtonDrag(id, direction, e);
            }}
            onTouchStart={(e) => drag.onStartButtonTouchDrag(id, direction, e)}
            onClick={(e) => {
              e.stopPropagation();
              clickButton(direction);
            }}
          >
            {hover?.direction === direction && hover.neighbor ? '⛓' : '+'}
          </button>
        ))}
      {hover && hover.neighbor && (
        <NeighborLinkPreview
          direction={hover.direction}
          width={size.width}
          height={size.height}
          neighbor={hover.neighbor}
          color={accent}
        />
      )}
      {hover && !hover.neighbor && (
        <SceneCardPreview
          direction={hover.direction}
          width={size.width}
          height={size.height}
          scene={scene}
          characters={data.characters}
          places={data.places}
          headerColor={headerColor}
          scale={S}
        />
      )}
    </div>
  );
}
