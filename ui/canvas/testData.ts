// Small record builders for the page's unit tests (canvas, project page, finalize).
import type {
  Book,
  CanvasData,
  CanvasPosition,
  Chapter,
  Character,
  Note,
  SceneWithTitles,
} from '../shell/records';

export function emptyData(): CanvasData {
  return {
    books: [],
    chapters: [],
    scenes: [],
    characters: [],
    places: [],
    notes: [],
    frames: [],
    positions: [],
    connections: [],
    scene_characters: [],
    scene_places: [],
    perspectives: [],
    perspective_characters: [],
    perspective_places: [],
  };
}

const stamp = '2026-01-01T00:00:00+00:00';

export function book(id: string, sequence: number, title = `Book ${id}`): Book {
  return {
    id,
    project_id: 'p',
    title,
    description: null,
    sequence,
    image_url: null,
    created_at: stamp,
    updated_at: stamp,
  };
}

export function chapter(id: string, bookId: string, sequence: number): Chapter {
  return {
    id,
    book_id: bookId,
    title: `Chapter ${id}`,
    summary: null,
    sequence,
    image_url: null,
    book_title: null,
    created_at: stamp,
    updated_at: stamp,
  };
}

export function scene(
  id: string,
  chapterId: string,
  bookId: string,
  sequence: number,
  extra: Partial<SceneWithTitles> = {},
): SceneWithTitles {
  return {
    id,
    chapter_id: chapterId,
    title: `Scene ${id}`,
    content: null,
    sequence,
    pov_character_id: null,
    time_of_day: null,
    mood: null,
    word_count: 0,
    status: 'draft',
    image_url: null,
    ai_summary: null,
    chapter_title: null,
    book_title: null,
    book_id: bookId,
    created_at: stamp,
    updated_at: stamp,
    ...extra,
  };
}

export function character(id: string): Character {
  return {
    id,
    project_id: 'p',
    name: `Character ${id}`,
    role: 'Supporting',
    description: null,
    appearance: null,
    traits: [],
    backstory: null,
    avatar_url: null,
    created_at: stamp,
    updated_at: stamp,
  };
}

export function note(id: string, extra: Partial<Note> = {}): Note {
  return {
    id,
    project_id: 'p',
    title: '',
    content: '',
    tags: [],
    color: 'yellow',
    created_at: stamp,
    updated_at: stamp,
    ...extra,
  };
}

export function position(
  entityType: string,
  entityId: string,
  x: number,
  y: number,
  width = 0,
  height = 0,
): CanvasPosition {
  return {
    id: `pos-${entityType}-${entityId}`,
    project_id: 'p',
    entity_type: entityType,
    entity_id: entityId,
    x,
    y,
    width,
    height,
    collapsed: false,
    view_mode: 'default',
  };
}
