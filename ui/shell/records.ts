// The records the native side answers with, keyed as it writes them (snake_case
// column names; a few layout answers in camelCase). Text-or-null columns are
// `string | null`; list columns arrive as arrays.

export interface ProjectSummary {
  id: string;
  title: string;
  /** The stored JSON array text, unparsed. */
  genres: string;
  premise: string | null;
  status: string;
  total_words: number;
  created_at: string;
  updated_at: string;
  /** The project's target, null when none is set. */
  target_word_count: number | null;
}

export interface Book {
  id: string;
  project_id: string;
  title: string;
  description: string | null;
  sequence: number;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Chapter {
  id: string;
  book_id: string;
  title: string;
  summary: string | null;
  sequence: number;
  image_url: string | null;
  book_title: string | null;
  created_at: string;
  updated_at: string;
}

export interface SceneWithTitles {
  id: string;
  chapter_id: string;
  title: string;
  content: string | null;
  sequence: number;
  pov_character_id: string | null;
  time_of_day: string | null;
  mood: string | null;
  word_count: number;
  status: string;
  image_url: string | null;
  ai_summary: string | null;
  chapter_title: string | null;
  book_title: string | null;
  book_id: string | null;
  created_at: string;
  updated_at: string;
}

export interface ScenePerspective {
  id: string;
  scene_id: string;
  book_id: string;
  chapter_id: string;
  title: string | null;
  ai_summary: string | null;
  pov_character_id: string | null;
  time_of_day: string | null;
  mood: string | null;
  status: string;
  sequence: number;
  word_count: number;
  book_title: string;
  chapter_title: string;
  created_at: string;
  updated_at: string;
}

export interface Character {
  id: string;
  project_id: string;
  name: string;
  role: string;
  description: string | null;
  appearance: string | null;
  traits: string[];
  backstory: string | null;
  avatar_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Place {
  id: string;
  project_id: string;
  name: string;
  description: string | null;
  atmosphere: string | null;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Note {
  id: string;
  project_id: string;
  title: string;
  /** Plain text or RichTextContent JSON text. */
  content: string;
  tags: string[];
  color: string;
  created_at: string;
  updated_at: string;
}

export interface Frame {
  id: string;
  project_id: string;
  title: string;
  color: string;
  created_at: string;
  updated_at: string;
}

export interface CanvasPosition {
  id: string;
  project_id: string;
  entity_type: string;
  entity_id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  collapsed: boolean;
  view_mode: string;
}

export interface CanvasConnection {
  id: string;
  project_id: string;
  from_type: string;
  from_id: string;
  to_type: string;
  to_id: string;
  connection_type: string;
  label: string | null;
  source_handle: string | null;
  target_handle: string | null;
}

export interface SceneCharacterLink {
  scene_id: string;
  character_id: string;
}

export interface ScenePlaceLink {
  scene_id: string;
  place_id: string;
}

export interface PerspectiveCharacterLink {
  perspective_id: string;
  character_id: string;
}

export interface PerspectivePlaceLink {
  perspective_id: string;
  place_id: string;
}

/** Every record of one project, as the project loader answers it. */
export interface CanvasData {
  books: Book[];
  chapters: Chapter[];
  scenes: SceneWithTitles[];
  characters: Character[];
  places: Place[];
  notes: Note[];
  frames: Frame[];
  positions: CanvasPosition[];
  connections: CanvasConnection[];
  scene_characters: SceneCharacterLink[];
  scene_places: ScenePlaceLink[];
  perspectives: ScenePerspective[];
  perspective_characters: PerspectiveCharacterLink[];
  perspective_places: PerspectivePlaceLink[];
}

export interface SceneDetail extends SceneWithTitles {
  characters: { id: string; name: string; role: string }[];
  places: { id: string; name: string }[];
}

export interface PerspectiveDetail extends ScenePerspective {
  content: string | null;
  characters: { id: string; name: string; role: string; avatar_url: string | null }[];
  places: { id: string; name: string; atmosphere: string | null; image_url: string | null }[];
}

export interface SceneSequence {
  scene_id: string;
  sequence: number;
}

export interface SplitSceneResult {
  original_scene: { id: string; word_count: number };
  new_scene: SceneWithTitles;
}

export interface MergeScenesResult {
  scene: SceneWithTitles;
  deleted_scene_id: string;
}

export interface ReparentSceneResult {
  scene: SceneWithTitles;
}

export interface ReparentChapterResult {
  chapter: Chapter;
}

export interface ResequenceResult {
  message: string;
  count: number;
}

export interface CharacterRelationship {
  id: string;
  character_id: string;
  target_character_id: string;
  type: string;
  description: string | null;
  character_name: string;
  target_character_name: string;
  created_at: string;
  updated_at: string;
}

/** One item of save_canvas_positions; width, height and collapsed are completed by the client. */
export interface PositionInput {
  entity_type: string;
  entity_id: string;
  x: number;
  y: number;
  width?: number | null;
  height?: number | null;
  collapsed?: boolean | null;
  [extra: string]: unknown;
}

export interface ConnectionInput {
  from_type: string;
  from_id: string;
  to_type: string;
  to_id: string;
  connection_type: string;
  label?: string | null;
  source_handle?: string | null;
  target_handle?: string | null;
  [extra: string]: unknown;
}

export interface SceneRevision {
  id: string;
  scene_id: string;
  perspective_id: string | null;
  title: string | null;
  content: string | null;
  word_count: number;
  revision_type: 'auto' | 'manual' | 'restore_point' | string;
  label: string | null;
  created_at: string;
}

export interface SceneRevisionSummary {
  id: string;
  revision_type: string;
  label: string | null;
  word_count: number;
  created_at: string;
}

/** Either `{ skipped: true }` or `{ revision: { id } }`: an absent member is left out. */
export interface AutoRevisionResult {
  skipped?: boolean;
  revision?: { id: string };
}

export interface RestoreRevisionResult {
  scene: {
    id: string;
    title: string;
    content: string;
    word_count: number;
    updated_at: string | null;
  };
  restore_point_id: string;
}

export interface WritingStats {
  server_date: string;
  daily: { date: string; words_added: number; words_written: number; save_count: number }[];
  streaks: { current: number; longest: number };
  totals: {
    total_words_written: number;
    total_net_words: number;
    total_days_active: number;
    avg_words_per_active_day: number;
    total_save_count: number;
  };
  goals: {
    daily: { word_count: number | null; today_added: number; today_removed: number };
    monthly: {
      word_count: number | null;
      month: string;
      month_added: number;
      month_removed: number;
    };
  };
}

/** A book's layout as the finalize views keep it; stored and answered unread. */
export type LayoutSettings = Record<string, unknown>;

export interface BookLayoutSettings {
  layoutSettings: LayoutSettings | null;
  coverImageUrl: string | null;
}

export interface RestoreBookRevisionResult {
  ok: true;
  layoutSettings: LayoutSettings;
  coverImageUrl: string | null;
}

export interface BookRevision {
  id: string;
  name: string;
  layoutSettings: LayoutSettings | null;
  coverImageUrl: string | null;
  notes: string | null;
  createdAt: string;
}

export interface BookRevisionSummary {
  id: string;
  name: string;
  notes: string | null;
  created_at: string;
}

export interface ExportScene {
  id: string;
  title: string;
  content: string | null;
  sequence: number;
  word_count: number;
}

export interface ExportChapter {
  id: string;
  title: string;
  sequence: number;
  image_url: string | null;
  scenes: ExportScene[];
}

export interface ExportData {
  book: { id: string; title: string; description: string | null };
  chapters: ExportChapter[];
}

export interface BackupEntry {
  id: string;
  size_bytes: number;
  size_mb: number;
  created_at: string;
}

export interface BackupListResponse {
  backups: BackupEntry[];
  count: number;
}
