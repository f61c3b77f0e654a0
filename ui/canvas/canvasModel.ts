// The pure translation between a project's records and the board: scene colours
// by book and chapter, the node list (stored positions, else an automatic row
// layout for scenes), the link list, and back from the board's nodes to the
// position list that is stored.
import type { Edge, Node } from '@xyflow/react';
import { MarkerType } from '@xyflow/react';
import type {
  CanvasData,
  CanvasPosition,
  Character,
  Place,
  PositionInput,
  SceneWithTitles,
} from '../shell/records';

export type CanvasNode = Node<Record<string, unknown>>;
export type CanvasEdge = Edge<Record<string, unknown>>;

export const BOOK_PALETTE = [
  '#3A7CA5',
  '#C17F3E',
  '#7B5EA7',
  '#4A9E6E',
  '#E85D5D',
  '#2B8A9E',
  '#D4694A',
  '#9E5B8A',
] as const;

export const NODE_KINDS = ['scene', 'anchor', 'note', 'frame', 'character', 'place'] as const;
export const DEFAULT_LINK_COLOR = '#7B5EA7';

export interface SceneColor {
  bookColor: string;
  chapterColor: string;
  bookTitle: string;
  chapterTitle: string;
}

export const FALLBACK_SCENE_COLOR: SceneColor = {
  bookColor: '#7B5EA7',
  chapterColor: '#7B5EA7',
  bookTitle: 'Untitled',
  chapterTitle: 'Untitled',
};

/** Splits a node id at its first ":" into kind and record id. */
export function splitNodeId(nodeId: string): { kind: string; id: string } {
  const at = nodeId.indexOf(':');
  if (at < 0) return { kind: nodeId, id: '' };
  return { kind: nodeId.slice(0, at), id: nodeId.slice(at + 1) };
}

export function nodeId(kind: string, id: string): string {
  return `${kind}:${id}`;
}

// ---- Colours -------------------------------------------------------------

export function hexToHsl(hex: string): { h: number; s: number; l: number } {
  const value = hex.replace('#', '');
  const r = parseInt(value.slice(0, 2), 16) / 255;
  const g = parseInt(value.slice(2, 4), 16) / 255;
  const b = parseInt(value.slice(4, 6), 16) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  let h = 0;
  let s = 0;
  if (max !== min) {
    const d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h *= 60;
  }
  return { h, s: s * 100, l: l * 100 };
}

export function hslToHex(h: number, s: number, l: number): string {
  const sf = s / 100;
  const lf = l / 100;
  const a = sf * Math.min(lf, 1 - lf);
  const channel = (c: number) => {
    const k = (c + h / 30) % 12;
    const value = lf - a * Math.max(Math.min(k - 3, 9 - k, 1), -1);
    return Math.round(255 * value)
      .toString(16)
      .padStart(2, '0');
  };
  return `#${channel(0)}${channel(8)}${channel(4)}`;
}

export function shadeChapterColor(bookColor: string, index: number, count: number): string {
  if (count <= 1) return bookColor;
  const { h, s, l } = hexToHsl(bookColor);
  const shifted = Math.min(85, Math.max(15, l + (-8 + (index / (count - 1)) * 20)));
  return hslToHex(h, s, shifted);
}

function bySequence<T extends { sequence: number }>(items: T[]): T[] {
  // Array.prototype.sort is stable, so ties keep the order of the data.
  return [...items].sort((a, b) => a.sequence - b.sequence);
}

function groupBy<T>(items: T[], key: (item: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    const group = groups.get(k);
    if (group) group.push(item);
    else groups.set(k, [item]);
  }
  return groups;
}

export function buildSceneColors(data: CanvasData): Map<string, SceneColor> {
  const books = bySequence(data.books);
  const bookIndex = new Map(books.map((b, i) => [b.id, i]));
  const bookColor = (bookId: string | null | undefined) =>
    BOOK_PALETTE[(bookIndex.get(bookId ?? '') ?? 0) % BOOK_PALETTE.length];
  const chaptersByBook = groupBy(data.chapters, (c) => c.book_id);
  for (const [k, group] of chaptersByBook) chaptersByBook.set(k, bySequence(group));
  // Shaded once per chapter, not once for each of its scenes.
  const shades = new Map<string, string>();
  const chapterColor = (bookId: string, chapterId: string) => {
    const key = `${bookId}|${chapterId}`;
    let shade = shades.get(key);
    if (shade === undefined) {
      const group = chaptersByBook.get(bookId) ?? [];
      const i = Math.max(
        0,
        group.findIndex((c) => c.id === chapterId),
      );
      shade = shadeChapterColor(bookColor(bookId), i, group.length);
      shades.set(key, shade);
    }
    return shade;
  };
  const booksById = new Map(data.books.map((b) => [b.id, b]));
  const chaptersById = new Map(data.chapters.map((c) => [c.id, c]));
  const colors = new Map<string, SceneColor>();
  for (const scene of data.scenes) {
    const chapter = chaptersById.get(scene.chapter_id);
    if (!chapter) continue;
    colors.set(scene.id, {
      bookColor: bookColor(chapter.book_id),
      chapterColor: chapterColor(chapter.book_id, chapter.id),
      bookTitle: scene.book_title || booksById.get(chapter.book_id)?.title || 'Untitled Book',
      chapterTitle: chapter.title || 'Untitled Chapter',
    });
  }
  for (const p of data.perspectives ?? []) {
    colors.set(`perspective:${p.id}`, {
      bookColor: bookColor(p.book_id),
      chapterColor: chapterColor(p.book_id, p.chapter_id),
      bookTitle: p.book_title || 'Untitled Book',
      chapterTitle: p.chapter_title || 'Untitled Chapter',
    });
  }
  return colors;
}

// ---- Nodes ---------------------------------------------------------------

const SCENE_WIDTH = 240;
const ROW_HEIGHT = 200;
const SCENE_GAP = 24;
const CHAPTER_GAP = 40;
const ROW_GAP = 60;
const START = 50;

/** A stored size counts only when it is a number other than 0. */
function stored(value: number | null | undefined): number | undefined {
  return typeof value === 'number' && value !== 0 && !Number.isNaN(value) ? value : undefined;
}

// The board keeps a node it has not measured yet hidden, and shows it once
// measured, which restyles every card of a large board a second time. A node
// whose size is set is drawn at that size anyway, so it is shown at once.
function sizedNode(style: { width: number; height?: number }): {
  style: { width: number; height?: number };
  initialWidth?: number;
  initialHeight?: number;
} {
  if (style.height === undefined) return { style };
  return { style, initialWidth: style.width, initialHeight: style.height };
}

export function buildCanvasNodes(
  data: CanvasData,
  activePerspectives: Record<string, string> = {},
): CanvasNode[] {
  const positions = new Map<string, CanvasPosition>();
  for (const p of data.positions) positions.set(`${p.entity_type}:${p.entity_id}`, p);
  const relative = data.positions.some((p) => p.entity_type === 'book');
  const colors = buildSceneColors(data);
  const charactersById = new Map(data.characters.map((c) => [c.id, c]));
  const placesById = new Map(data.places.map((p) => [p.id, p]));
  const castOf = <L, R>(
    links: L[],
    ownerKey: (l: L) => string,
    memberKey: (l: L) => string,
    lookup: Map<string, R>,
  ) => {
    const out = new Map<string, R[]>();
    for (const link of links) {
      const member = lookup.get(memberKey(link));
      if (!member) continue;
      const list = out.get(ownerKey(link));
      if (list) list.push(member);
      else out.set(ownerKey(link), [member]);
    }
    return out;
  };
  const sceneCharacters = castOf<{ scene_id: string; character_id: string }, Character>(
    data.scene_characters,
    (l) => l.scene_id,
    (l) => l.character_id,
    charactersById,
  );
  const scenePlaces = castOf<{ scene_id: string; place_id: string }, Place>(
    data.scene_places,
    (l) => l.scene_id,
    (l) => l.place_id,
    placesById,
  );
  const perspectiveCharacters = castOf<{ perspective_id: string; character_id: string }, Character>(
    data.perspective_characters ?? [],
    (l) => l.perspective_id,
    (l) => l.character_id,
    charactersById,
  );
  const perspectivePlaces = castOf<{ perspective_id: string; place_id: string }, Place>(
    data.perspective_places ?? [],
    (l) => l.perspective_id,
    (l) => l.place_id,
    placesById,
  );
  const perspectivesByScene = groupBy(data.perspectives ?? [], (p) => p.scene_id);
  const chaptersByBook = groupBy(data.chapters, (c) => c.book_id);
  const scenesByChapter = groupBy(data.scenes, (s) => s.chapter_id);

  const nodes: CanvasNode[] = [];
  let rowTop = START;
  for (const book of bySequence(data.books)) {
    let cursor = START;
    let bookHadUnplaced = false;
    for (const chapter of bySequence(chaptersByBook.get(book.id) ?? [])) {
      let chapterHadUnplaced = false;
      for (const scene of bySequence(scenesByChapter.get(chapter.id) ?? [])) {
        const perspectives = perspectivesByScene.get(scene.id) ?? [];
        const active = perspectives.find((p) => p.id === activePerspectives[scene.id]);
        let entity: SceneWithTitles = scene;
        let characters = sceneCharacters.get(scene.id) ?? [];
        let places = scenePlaces.get(scene.id) ?? [];
        let color = colors.get(scene.id) ?? FALLBACK_SCENE_COLOR;
        if (active) {
          entity = {
            ...scene,
            title: active.title ? active.title : scene.title,
            ai_summary: active.ai_summary ?? scene.ai_summary,
            pov_character_id: active.pov_character_id ?? scene.pov_character_id,
            time_of_day: active.time_of_day ?? scene.time_of_day,
            mood: active.mood ?? scene.mood,
            status: active.status ? active.status : scene.status,
            book_id: active.book_id,
            chapter_id: active.chapter_id,
            book_title: active.book_title ? active.book_title : scene.book_title,
            chapter_title: active.chapter_title ? active.chapter_title : scene.chapter_title,
          };
          const pc = perspectiveCharacters.get(active.id) ?? [];
          const pp = perspectivePlaces.get(active.id) ?? [];
          if (pc.length > 0) characters = pc;
          if (pp.length > 0) places = pp;
          color = colors.get(`perspective:${active.id}`) ?? color;
        }
        const pos = positions.get(`scene:${scene.id}`);
        let position: { x: number; y: number };
        if (pos) {
          if (relative) {
            const bookPos = positions.get(`book:${book.id}`);
            const chapterPos = positions.get(`chapter:${chapter.id}`);
            position = {
              x: (bookPos?.x ?? 50) + (chapterPos?.x ?? 16) + pos.x,
              y: (bookPos?.y ?? 50) + (chapterPos?.y ?? 44) + pos.y,
            };
          } else {
            position = { x: pos.x, y: pos.y };
          }
        } else {
          position = { x: cursor, y: rowTop };
          cursor += SCENE_WIDTH + SCENE_GAP;
          chapterHadUnplaced = true;
          bookHadUnplaced = true;
        }
        const style: { width: number; height?: number } = {
          width: stored(pos?.width) ?? SCENE_WIDTH,
        };
        const height = stored(pos?.height);
        if (height !== undefined) style.height = height;
        nodes.push({
          id: `scene:${scene.id}`,
          type: 'scene',
          position,
          ...sizedNode(style),
          data: {
            entityType: 'scene',
            entity,
            characters,
            places,
            allCharacters: data.characters,
            allPlaces: data.places,
            allBooks: data.books,
            allChapters: data.chapters,
            bookColor: color.bookColor,
            chapterColor: color.chapterColor,
            bookTitle: color.bookTitle,
            chapterTitle: color.chapterTitle,
            perspectives,
            activePerspectiveId: active ? active.id : null,
          },
        });
      }
      if (chapterHadUnplaced) cursor += CHAPTER_GAP;
    }
    if (bookHadUnplaced) rowTop += ROW_HEIGHT + ROW_GAP;
  }

  for (const pos of data.positions) {
    if (pos.entity_type !== 'anchor') continue;
    nodes.push({
      id: `anchor:${pos.entity_id}`,
      type: 'anchor',
      position: { x: pos.x, y: pos.y },
      ...sizedNode({ width: 12, height: 12 }),
      data: { entityType: 'anchor' },
      draggable: true,
      selectable: true,
    });
  }
  for (const frame of data.frames ?? []) {
    const pos = positions.get(`frame:${frame.id}`);
    nodes.push({
      id: `frame:${frame.id}`,
      type: 'frame',
      position: pos ? { x: pos.x, y: pos.y } : { x: 100, y: 100 },
      ...sizedNode({ width: stored(pos?.width) ?? 600, height: stored(pos?.height) ?? 400 }),
      data: { entityType: 'frame', entity: frame },
      zIndex: -1,
      draggable: true,
      selectable: true,
    });
  }
  for (const note of data.notes ?? []) {
    const pos = positions.get(`note:${note.id}`);
    nodes.push({
      id: `note:${note.id}`,
      type: 'note',
      position: pos ? { x: pos.x, y: pos.y } : { x: 200, y: 200 },
      ...sizedNode({ width: stored(pos?.width) ?? 180, height: stored(pos?.height) ?? 180 }),
      data: { entityType: 'note', entity: note },
      draggable: true,
      selectable: true,
    });
  }
  const castCount = (links: { id: string }[]) => {
    const counts = new Map<string, number>();
    for (const l of links) counts.set(l.id, (counts.get(l.id) ?? 0) + 1);
    return counts;
  };
  const characterScenes = castCount(data.scene_characters.map((l) => ({ id: l.character_id })));
  const placeScenes = castCount(data.scene_places.map((l) => ({ id: l.place_id })));
  for (const character of data.characters) {
    const pos = positions.get(`character:${character.id}`);
    if (!pos) continue;
    nodes.push({
      id: `character:${character.id}`,
      type: 'character',
      position: { x: pos.x, y: pos.y },
      style: { width: stored(pos.width) ?? 200 },
      data: {
        entityType: 'character',
        entity: character,
        sceneCount: characterScenes.get(character.id) ?? 0,
      },
      draggable: true,
      selectable: true,
    });
  }
  for (const place of data.places) {
    const pos = positions.get(`place:${place.id}`);
    if (!pos) continue;
    nodes.push({
      id: `place:${place.id}`,
      type: 'place',
      position: { x: pos.x, y: pos.y },
      style: { width: stored(pos.width) ?? 200 },
      data: { entityType: 'place', entity: place, sceneCount: placeScenes.get(place.id) ?? 0 },
      draggable: true,
      selectable: true,
    });
  }
  return nodes;
}

// ---- Links ---------------------------------------------------------------

export function buildCanvasEdges(
  data: CanvasData,
  colors: Map<string, SceneColor> = buildSceneColors(data),
): CanvasEdge[] {
  const chapterOf = new Map(data.scenes.map((s) => [s.id, s.chapter_id]));
  return data.connections.map((c) => {
    const edgeColor = colors.get(c.from_id)?.bookColor;
    const sameChapter =
      c.from_type === 'scene' &&
      c.to_type === 'scene' &&
      chapterOf.has(c.from_id) &&
      chapterOf.get(c.from_id) === chapterOf.get(c.to_id);
    const edge: CanvasEdge = {
      id: c.id,
      source: `${c.from_type}:${c.from_id}`,
      target: `${c.to_type}:${c.to_id}`,
      type: 'storyboard',
      data: {
        connectionType: c.connection_type,
        label: c.label,
        edgeColor,
        drivesLayout: c.connection_type === 'scene_to_scene' && sameChapter,
      },
    };
    if (c.source_handle) edge.sourceHandle = c.source_handle;
    if (c.target_handle) edge.targetHandle = c.target_handle;
    if (c.connection_type === 'scene_to_scene') {
      edge.markerEnd = {
        type: MarkerType.ArrowClosed,
        width: 16,
        height: 16,
        color: edgeColor ?? DEFAULT_LINK_COLOR,
      };
    }
    return edge;
  });
}

// ---- Back to stored positions ----------------------------------------------

function sizeOf(own: unknown, measured: unknown, style: unknown, fallback: number): number {
  for (const candidate of [own, measured, style]) {
    if (candidate === undefined || candidate === null || candidate === '') continue;
    const n = typeof candidate === 'number' ? candidate : parseFloat(String(candidate));
    return Number.isFinite(n) && n > 0 ? n : fallback;
  }
  return fallback;
}

export function isStoredNodeId(id: string): boolean {
  return NODE_KINDS.some((kind) => id.startsWith(`${kind}:`));
}

export function toPositionInputs(nodes: CanvasNode[]): PositionInput[] {
  return nodes
    .filter((n) => isStoredNodeId(n.id))
    .map((n) => {
      const { kind, id } = splitNodeId(n.id);
      return {
        entity_type: kind,
        entity_id: id,
        x: n.position.x,
        y: n.position.y,
        width: sizeOf(n.width, n.measured?.width, n.style?.width, 220),
        height: sizeOf(n.height, n.measured?.height, n.style?.height, 100),
        collapsed: false,
      };
    });
}
