// The changes that the canvas makes to its own copy of the project's records.
// Each takes the state and answers a new one, leaving its input untouched, so a
// change can be shown at once and the command that stores it sent afterwards.
import { generateUuid } from '../shell/generateUuid';
import type {
  CanvasConnection,
  CanvasData,
  CanvasPosition,
  Chapter,
  Frame,
  Note,
  PositionInput,
  SceneWithTitles,
} from '../shell/records';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function tempId(): string {
  return `temp-${generateUuid()}`;
}

export function isTempId(id: string): boolean {
  return id.startsWith('temp-');
}

function localPosition(kind: string, id: string, rect: Rect): CanvasPosition {
  return {
    id: `temp-pos-${id}`,
    project_id: '',
    entity_type: kind,
    entity_id: id,
    x: rect.x,
    y: rect.y,
    width: rect.width,
    height: rect.height,
    collapsed: false,
    view_mode: 'default',
  };
}

export function applyNodePositions(data: CanvasData, list: PositionInput[]): CanvasData {
  const byKey = new Map(list.map((p) => [`${p.entity_type}:${p.entity_id}`, p]));
  return {
    ...data,
    positions: data.positions.map((p) => {
      const given = byKey.get(`${p.entity_type}:${p.entity_id}`);
      if (!given) return p;
      return {
        ...p,
        x: given.x,
        y: given.y,
        width: given.width ?? p.width,
        height: given.height ?? p.height,
      };
    }),
  };
}

export function addNote(data: CanvasData, record: Note, rect: Rect): CanvasData {
  return {
    ...data,
    notes: [...(data.notes ?? []), record],
    positions: [...data.positions, localPosition('note', record.id, rect)],
  };
}

export function addFrame(data: CanvasData, record: Frame, rect: Rect): CanvasData {
  return {
    ...data,
    frames: [...(data.frames ?? []), record],
    positions: [...data.positions, localPosition('frame', record.id, rect)],
  };
}

export interface LinkEnds {
  fromId: string;
  toId: string;
  sourceHandle?: string | null;
  targetHandle?: string | null;
}

export function addPastedScene(
  data: CanvasData,
  record: SceneWithTitles,
  rect: Rect,
  sourceSceneId: string,
): CanvasData {
  return {
    ...data,
    scenes: [...data.scenes, record],
    positions: [...data.positions, localPosition('scene', record.id, rect)],
    scene_characters: [
      ...data.scene_characters,
      ...data.scene_characters
        .filter((l) => l.scene_id === sourceSceneId)
        .map((l) => ({ ...l, scene_id: record.id })),
    ],
    scene_places: [
      ...data.scene_places,
      ...data.scene_places
        .filter((l) => l.scene_id === sourceSceneId)
        .map((l) => ({ ...l, scene_id: record.id })),
    ],
  };
}

export function addDuplicatedScene(
  data: CanvasData,
  record: SceneWithTitles,
  rect: Rect,
  link: LinkEnds,
  sourceSceneId: string,
): CanvasData {
  const pasted = addPastedScene(data, record, rect, sourceSceneId);
  const connection: CanvasConnection = {
    id: `temp-conn-${record.id}`,
    project_id: '',
    from_type: 'scene',
    from_id: link.fromId,
    to_type: 'scene',
    to_id: link.toId,
    connection_type: 'scene_to_scene',
    label: null,
    source_handle: link.sourceHandle ?? null,
    target_handle: link.targetHandle ?? null,
  };
  return { ...pasted, connections: [...pasted.connections, connection] };
}

function renamePositions(data: CanvasData, kind: string, oldId: string, newId: string) {
  return data.positions.map((p) =>
    p.entity_type === kind && p.entity_id === oldId ? { ...p, entity_id: newId } : p,
  );
}

export function replaceNoteId(data: CanvasData, oldId: string, newId: string): CanvasData {
  return {
    ...data,
    notes: (data.notes ?? []).map((n) => (n.id === oldId ? { ...n, id: newId } : n)),
    positions: renamePositions(data, 'note', oldId, newId),
  };
}

export function replaceFrameId(data: CanvasData, oldId: string, newId: string): CanvasData {
  return {
    ...data,
    frames: (data.frames ?? []).map((f) => (f.id === oldId ? { ...f, id: newId } : f)),
    positions: renamePositions(data, 'frame', oldId, newId),
  };
}

export function replaceSceneId(data: CanvasData, oldId: string, newId: string): CanvasData {
  return {
    ...data,
    scenes: data.scenes.map((s) => (s.id === oldId ? { ...s, id: newId } : s)),
    positions: renamePositions(data, 'scene', oldId, newId),
    connections: data.connections.map((c) => ({
      ...c,
      from_id: c.from_id === oldId ? newId : c.from_id,
      to_id: c.to_id === oldId ? newId : c.to_id,
    })),
    scene_characters: data.scene_characters.map((l) =>
      l.scene_id === oldId ? { ...l, scene_id: newId } : l,
    ),
    scene_places: data.scene_places.map((l) =>
      l.scene_id === oldId ? { ...l, scene_id: newId } : l,
    ),
  };
}

export function patchScene(
  data: CanvasData,
  sceneId: string,
  fields: Partial<SceneWithTitles>,
): CanvasData {
  return {
    ...data,
    scenes: data.scenes.map((s) => (s.id === sceneId ? { ...s, ...fields } : s)),
  };
}

export function setSceneCharacter(
  data: CanvasData,
  sceneId: string,
  characterId: string,
  on: boolean,
): CanvasData {
  return {
    ...data,
    scene_characters: on
      ? [...data.scene_characters, { scene_id: sceneId, character_id: characterId }]
      : data.scene_characters.filter(
          (l) => !(l.scene_id === sceneId && l.character_id === characterId),
        ),
  };
}

export function setScenePlace(
  data: CanvasData,
  sceneId: string,
  placeId: string,
  on: boolean,
): CanvasData {
  return {
    ...data,
    scene_places: on
      ? [...data.scene_places, { scene_id: sceneId, place_id: placeId }]
      : data.scene_places.filter((l) => !(l.scene_id === sceneId && l.place_id === placeId)),
  };
}

function removeScenes(data: CanvasData, ids: Set<string>): CanvasData {
  const perspectives = data.perspectives ?? [];
  const gone = new Set(perspectives.filter((p) => ids.has(p.scene_id)).map((p) => p.id));
  return {
    ...data,
    scenes: data.scenes.filter((s) => !ids.has(s.id)),
    scene_characters: data.scene_characters.filter((l) => !ids.has(l.scene_id)),
    scene_places: data.scene_places.filter((l) => !ids.has(l.scene_id)),
    connections: data.connections.filter(
      (c) =>
        !(c.from_type === 'scene' && ids.has(c.from_id)) &&
        !(c.to_type === 'scene' && ids.has(c.to_id)),
    ),
    positions: data.positions.filter((p) => !(p.entity_type === 'scene' && ids.has(p.entity_id))),
    perspectives: perspectives.filter((p) => !gone.has(p.id)),
    perspective_characters: (data.perspective_characters ?? []).filter(
      (l) => !gone.has(l.perspective_id),
    ),
    perspective_places: (data.perspective_places ?? []).filter((l) => !gone.has(l.perspective_id)),
  };
}

export function removeScene(data: CanvasData, sceneId: string): CanvasData {
  return removeScenes(data, new Set([sceneId]));
}

function removeChapters(data: CanvasData, ids: Set<string>): CanvasData {
  const scenes = new Set(data.scenes.filter((s) => ids.has(s.chapter_id)).map((s) => s.id));
  const out = removeScenes(data, scenes);
  return {
    ...out,
    chapters: out.chapters.filter((c) => !ids.has(c.id)),
    positions: out.positions.filter((p) => !(p.entity_type === 'chapter' && ids.has(p.entity_id))),
  };
}

export function removeChapter(data: CanvasData, chapterId: string): CanvasData {
  return removeChapters(data, new Set([chapterId]));
}

export function removeBook(data: CanvasData, bookId: string): CanvasData {
  const chapters = new Set(data.chapters.filter((c) => c.book_id === bookId).map((c) => c.id));
  const out = removeChapters(data, chapters);
  return {
    ...out,
    books: out.books.filter((b) => b.id !== bookId),
    positions: out.positions.filter((p) => !(p.entity_type === 'book' && p.entity_id === bookId)),
  };
}

export function moveSceneToChapter(
  data: CanvasData,
  sceneId: string,
  chapterId: string,
): CanvasData {
  const chapter = data.chapters.find((c) => c.id === chapterId);
  if (!chapter) return data;
  const book = data.books.find((b) => b.id === chapter.book_id);
  return patchScene(data, sceneId, {
    chapter_id: chapterId,
    book_id: chapter.book_id,
    chapter_title: chapter.title,
    ...(book ? { book_title: book.title } : {}),
  });
}

/** Gives a moved scene the number the native move gives it: last in its chapter, 1 when alone. */
export function placeSceneLast(data: CanvasData, sceneId: string): CanvasData {
  const scene = data.scenes.find((s) => s.id === sceneId);
  if (!scene) return data;
  const others = data.scenes.filter((s) => s.chapter_id === scene.chapter_id && s.id !== sceneId);
  const sequence = others.length === 0 ? 1 : Math.max(...others.map((s) => s.sequence)) + 1;
  return patchScene(data, sceneId, { sequence });
}

/** The chapter in its new book, numbered as the native move numbers it: last there, 1 when alone. */
export function moveChapterToBook(data: CanvasData, chapterId: string, bookId: string): CanvasData {
  const book = data.books.find((b) => b.id === bookId);
  const bookTitle = book ? book.title : null;
  const others = data.chapters.filter((c) => c.book_id === bookId && c.id !== chapterId);
  const sequence = others.length === 0 ? 1 : Math.max(...others.map((c) => c.sequence)) + 1;
  return {
    ...data,
    chapters: data.chapters.map((c) =>
      c.id === chapterId ? { ...c, book_id: bookId, book_title: bookTitle, sequence } : c,
    ),
    scenes: data.scenes.map((s) =>
      s.chapter_id === chapterId ? { ...s, book_id: bookId, book_title: bookTitle } : s,
    ),
  };
}

export function patchChapter(
  data: CanvasData,
  chapterId: string,
  fields: Partial<Chapter>,
): CanvasData {
  return {
    ...data,
    chapters: data.chapters.map((c) => (c.id === chapterId ? { ...c, ...fields } : c)),
  };
}

/** Removes a note or frame record with its position. */
export function removeNote(data: CanvasData, noteId: string): CanvasData {
  return {
    ...data,
    notes: (data.notes ?? []).filter((n) => n.id !== noteId),
    positions: data.positions.filter((p) => !(p.entity_type === 'note' && p.entity_id === noteId)),
  };
}

export function removeFrame(data: CanvasData, frameId: string): CanvasData {
  return {
    ...data,
    frames: (data.frames ?? []).filter((f) => f.id !== frameId),
    positions: data.positions.filter(
      (p) => !(p.entity_type === 'frame' && p.entity_id === frameId),
    ),
  };
}

export function removePosition(data: CanvasData, kind: string, id: string): CanvasData {
  return {
    ...data,
    positions: data.positions.filter((p) => !(p.entity_type === kind && p.entity_id === id)),
  };
}

export function patchNote(data: CanvasData, noteId: string, fields: Partial<Note>): CanvasData {
  return {
    ...data,
    notes: (data.notes ?? []).map((n) => (n.id === noteId ? { ...n, ...fields } : n)),
  };
}

export function patchFrame(data: CanvasData, frameId: string, fields: Partial<Frame>): CanvasData {
  return {
    ...data,
    frames: (data.frames ?? []).map((f) => (f.id === frameId ? { ...f, ...fields } : f)),
  };
}
