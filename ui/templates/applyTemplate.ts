// Applying a story-structure template: everything is made through the ordinary
// commands, so the result is plain project data the author edits or deletes.
// There is no undo: a failure stops the run and what was created stays.
import * as client from '../shell/commands';
import type {
  CanvasConnection,
  CanvasData,
  ConnectionInput,
  PositionInput,
} from '../shell/records';
import { connectionsToInputs } from '../canvas/links';
import { NOTE_HEIGHT, NOTE_WIDTH, type StoryTemplate, type TemplateFrame } from './storyTemplates';

export const SCENE_WIDTH = 240;
export const SCENE_HEIGHT = 200;
export const CREATE_CONCURRENCY = 6;
export const RETRY_ATTEMPTS = 5;
export const RETRY_BASE_MS = 500;

export type Sleep = (ms: number) => Promise<void>;
const realSleep: Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs one call, waiting 500, 1000, 2000, 4000 ms between failed attempts. */
export async function withRetry<T>(call: () => Promise<T>, sleep: Sleep = realSleep): Promise<T> {
  for (let attempt = 0; ; attempt++) {
    try {
      return await call();
    } catch (error) {
      if (attempt + 1 >= RETRY_ATTEMPTS) throw error;
      await sleep(RETRY_BASE_MS * 2 ** attempt);
    }
  }
}

/** At most `limit` calls in progress, items taken in list order, results in list order. */
export async function mapWithConcurrency<T, R>(
  items: readonly T[],
  limit: number,
  fn: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await fn(items[index], index);
    }
  };
  const workers = Array.from({ length: Math.min(limit, items.length) }, worker);
  await Promise.all(workers);
  return results;
}

/** The template's top-left corner: right of everything on the canvas. */
export function templateOrigin(positions: readonly PositionInput[]): { x: number; y: number } {
  let right = 0;
  for (const p of positions) {
    const width = typeof p.width === 'number' && p.width !== 0 ? p.width : SCENE_WIDTH;
    right = Math.max(right, p.x + width);
  }
  return { x: right > 0 ? right + 120 : 50, y: 50 };
}

/** Where a frame's scenes start below its top: under its lowest note, with a gap. */
export function sceneAreaTop(frame: TemplateFrame): number {
  let bottom = 0;
  for (const note of frame.notes) bottom = Math.max(bottom, note.offsetY + NOTE_HEIGHT);
  return bottom + 40;
}

export interface TemplateCounts {
  chapters: number;
  scenes: number;
  characters: number;
  places: number;
  frames: number;
  notes: number;
}

export function templateCounts(template: StoryTemplate): TemplateCounts {
  const chapters = template.book?.chapters ?? [];
  return {
    chapters: chapters.length,
    scenes: chapters.reduce((n, c) => n + c.scenes.length, 0),
    characters: template.characters.length,
    places: template.places.length,
    frames: template.frames.length,
    notes: template.frames.reduce((n, f) => n + f.notes.length, 0),
  };
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface TemplateLayout {
  frames: Rect[];
  /** Every note of every frame, frames in order. */
  notes: Rect[];
  /** Every scene in template order (chapters in order). */
  scenes: Rect[];
}

export function templateLayout(template: StoryTemplate, origin: { x: number; y: number }) {
  const layout: TemplateLayout = { frames: [], notes: [], scenes: [] };
  for (const frame of template.frames) {
    const fx = origin.x + frame.offsetX;
    const fy = origin.y + frame.offsetY;
    layout.frames.push({ x: fx, y: fy, width: frame.width, height: frame.height });
    for (const note of frame.notes) {
      layout.notes.push({
        x: fx + note.offsetX,
        y: fy + note.offsetY,
        width: note.width || NOTE_WIDTH,
        height: NOTE_HEIGHT,
      });
    }
  }
  for (const chapter of template.book?.chapters ?? []) {
    const frame = template.frames[chapter.frameIndex];
    const fx = origin.x + (frame?.offsetX ?? 0);
    const top = origin.y + (frame?.offsetY ?? 0) + (frame ? sceneAreaTop(frame) : 40);
    for (const s of chapter.scenes) {
      layout.scenes.push({
        x: fx + s.offsetX,
        y: top + s.offsetY,
        width: SCENE_WIDTH,
        height: SCENE_HEIGHT,
      });
    }
  }
  return layout;
}

/** Reading-order links, across chapter ends; a link that runs back left leaves from the left. */
export function templateLinks(
  sceneIds: readonly string[],
  sceneRects: readonly Rect[],
): ConnectionInput[] {
  const links: ConnectionInput[] = [];
  for (let i = 0; i + 1 < sceneIds.length; i++) {
    const link: ConnectionInput = {
      from_type: 'scene',
      from_id: sceneIds[i],
      to_type: 'scene',
      to_id: sceneIds[i + 1],
      connection_type: 'scene_to_scene',
    };
    if (sceneRects[i + 1].x < sceneRects[i].x) {
      link.source_handle = 'left-source';
      link.target_handle = 'right-target';
    }
    links.push(link);
  }
  return links;
}

function position(entityType: string, entityId: string, rect: Rect): PositionInput {
  return {
    entity_type: entityType,
    entity_id: entityId,
    x: rect.x,
    y: rect.y,
    width: rect.width,
    height: rect.height,
    collapsed: false,
  };
}

export interface TemplateClient {
  createFrame: typeof client.createFrame;
  createNote: typeof client.createNote;
  createCharacter: typeof client.createCharacter;
  createPlace: typeof client.createPlace;
  createBook: typeof client.createBook;
  createChapter: typeof client.createChapter;
  createScene: typeof client.createScene;
  updateScene: typeof client.updateScene;
  assignCharacterToScene: typeof client.assignCharacterToScene;
  assignPlaceToScene: typeof client.assignPlaceToScene;
  saveCanvasPositions: typeof client.saveCanvasPositions;
  saveCanvasConnections: typeof client.saveCanvasConnections;
  fetchCanvasData: typeof client.fetchCanvasData;
}

export interface TemplateCanvas {
  /** The position list of the canvas's current nodes (toPositionInputs). */
  positions: PositionInput[];
  /** The connections of the controller's canvas state. */
  connections: CanvasConnection[];
}

export interface ApplyOptions {
  client?: TemplateClient;
  sleep?: Sleep;
}

/** Creates the template's records right of the canvas; resolves with the reloaded data. */
export async function applyTemplate(
  projectId: string,
  template: StoryTemplate,
  canvas: TemplateCanvas,
  options: ApplyOptions = {},
): Promise<CanvasData> {
  const api = options.client ?? client;
  const retry = <T>(call: () => Promise<T>) => withRetry(call, options.sleep);
  const origin = templateOrigin(canvas.positions);
  const layout = templateLayout(template, origin);

  const frameIds = await mapWithConcurrency(template.frames, CREATE_CONCURRENCY, async (f) => {
    const { frame } = await retry(() =>
      api.createFrame(projectId, { title: f.title, color: f.color }),
    );
    return frame.id;
  });
  const allNotes = template.frames.flatMap((f) => f.notes);
  const noteIds = await mapWithConcurrency(allNotes, CREATE_CONCURRENCY, async (n) => {
    const { note } = await retry(() =>
      api.createNote(projectId, { title: n.title, content: n.content, color: n.color }),
    );
    return note.id;
  });
  const characterIds = await mapWithConcurrency(
    template.characters,
    CREATE_CONCURRENCY,
    async (c) => {
      const { character } = await retry(() =>
        api.createCharacter(projectId, {
          name: c.name,
          role: c.role,
          description: c.description,
          traits: c.traits,
        }),
      );
      return character.id;
    },
  );
  const placeIds = await mapWithConcurrency(template.places, CREATE_CONCURRENCY, async (p) => {
    const { place } = await retry(() =>
      api.createPlace(projectId, {
        name: p.name,
        description: p.description,
        atmosphere: p.atmosphere,
      }),
    );
    return place.id;
  });

  const newPositions: PositionInput[] = [
    ...frameIds.map((id, i) => position('frame', id, layout.frames[i])),
    ...noteIds.map((id, i) => position('note', id, layout.notes[i])),
  ];

  const sceneIds: string[] = [];
  if (template.book) {
    const tb = template.book;
    const { book } = await retry(() =>
      api.createBook(projectId, { title: tb.title, description: tb.description }),
    );
    for (const tc of tb.chapters) {
      const { chapter } = await retry(() =>
        api.createChapter(projectId, book.id, { title: tc.title, summary: tc.summary }),
      );
      // One after another: each creation takes the chapter's next sequence number.
      const chapterSceneIds: string[] = [];
      for (const ts of tc.scenes) {
        const { scene } = await retry(() =>
          api.createScene(projectId, book.id, chapter.id, {
            title: ts.title,
            mood: ts.mood,
            time_of_day: ts.time_of_day,
          }),
        );
        chapterSceneIds.push(scene.id);
      }
      const work: Promise<unknown>[] = [];
      tc.scenes.forEach((ts, i) => {
        const sceneId = chapterSceneIds[i];
        newPositions.push(position('scene', sceneId, layout.scenes[sceneIds.length + i]));
        const pov = ts.characterRefs.length > 0 ? characterIds[ts.characterRefs[0]] : undefined;
        if (ts.content || pov) {
          const fields: client.SceneFields = {};
          if (ts.content) fields.ai_summary = ts.content;
          if (pov) fields.pov_character_id = pov;
          work.push(retry(() => api.updateScene(projectId, book.id, chapter.id, sceneId, fields)));
        }
        for (const ref of ts.characterRefs) {
          work.push(retry(() => api.assignCharacterToScene(projectId, sceneId, characterIds[ref])));
        }
        for (const ref of ts.placeRefs) {
          work.push(retry(() => api.assignPlaceToScene(projectId, sceneId, placeIds[ref])));
        }
      });
      await Promise.all(work);
      sceneIds.push(...chapterSceneIds);
    }
  }

  await retry(() => api.saveCanvasPositions(projectId, [...canvas.positions, ...newPositions]));

  if (sceneIds.length > 1) {
    const links = templateLinks(sceneIds, layout.scenes);
    await retry(() =>
      api.saveCanvasConnections(projectId, [...connectionsToInputs(canvas.connections), ...links]),
    );
  }

  return api.fetchCanvasData(projectId);
}
