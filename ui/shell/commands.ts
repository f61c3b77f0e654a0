// The command client: one thin function per command use. Each maps positional ids
// and a field object (the record's snake_case field names) onto the command's
// camelCase arguments, sends it through the bridge and shapes the answer.
//
// Two rules for optional values:
// - create: a missing optional value (undefined or null) is sent as null (`opt`);
//   required values pass unchanged, so a missing one leaves its key out and the
//   command refuses it by name.
// - update: fields pass unchanged: undefined leaves the key out (the column keeps
//   its value), null is sent and clears a nullable column.
//
// The client keeps no state and adds no retry, cache or time-out: a rejection
// (always one plain text) reaches the caller unchanged.
import {
  appDataDir,
  convertFileSrc,
  invoke,
  joinPath,
  mkdir,
  type SendOptions,
  writeFile,
} from './bridge';
import { generateUuid } from './generateUuid';
import type {
  AutoRevisionResult,
  Book,
  BookLayoutSettings,
  BookRevision,
  BookRevisionSummary,
  CanvasData,
  Chapter,
  Character,
  CharacterRelationship,
  ConnectionInput,
  ExportData,
  Frame,
  MergeScenesResult,
  Note,
  PerspectiveDetail,
  Place,
  PositionInput,
  ReparentChapterResult,
  ReparentSceneResult,
  ResequenceResult,
  RestoreBookRevisionResult,
  RestoreRevisionResult,
  SceneDetail,
  ScenePerspective,
  SceneRevision,
  SceneRevisionSummary,
  SceneSequence,
  SceneWithTitles,
  SplitSceneResult,
  WritingStats,
} from './records';

type Text = string | null | undefined;

export interface BookFields {
  title?: Text;
  description?: Text;
  image_url?: Text;
}
export interface ChapterFields {
  title?: Text;
  summary?: Text;
  image_url?: Text;
}
export interface SceneFields {
  title?: Text;
  content?: Text;
  mood?: Text;
  time_of_day?: Text;
  status?: Text;
  pov_character_id?: Text;
  ai_summary?: Text;
  image_url?: Text;
}
export interface PerspectiveFields {
  book_id?: Text;
  chapter_id?: Text;
  title?: Text;
  content?: Text;
  ai_summary?: Text;
  pov_character_id?: Text;
  mood?: Text;
  time_of_day?: Text;
  status?: Text;
}
export interface CharacterFields {
  name?: Text;
  role?: Text;
  description?: Text;
  appearance?: Text;
  traits?: string[] | null;
  backstory?: Text;
  avatar_url?: Text;
}
export interface RelationshipFields {
  target_character_id?: Text;
  type?: Text;
  description?: Text;
}
export interface PlaceFields {
  name?: Text;
  description?: Text;
  atmosphere?: Text;
  image_url?: Text;
}
export interface NoteFields {
  title?: Text;
  content?: Text;
  color?: Text;
  tags?: string[] | null;
}
export interface FrameFields {
  title?: Text;
  color?: Text;
}

/** Create rule: a missing optional value travels as null. */
function opt<T>(value: T | null | undefined): T | null {
  return value ?? null;
}

// ---- Project loader -------------------------------------------------------

export function fetchCanvasData(projectId: string): Promise<CanvasData> {
  return invoke('fetch_canvas_data', { projectId });
}

// ---- Manuscript structure -------------------------------------------------

export async function createBook(projectId: string, fields: BookFields): Promise<{ book: Book }> {
  const book = await invoke<Book>('create_book', {
    projectId,
    title: fields.title,
    description: opt(fields.description),
    imageUrl: opt(fields.image_url),
  });
  return { book };
}

export async function getBook(_projectId: string, bookId: string): Promise<{ book: Book }> {
  return { book: await invoke<Book>('get_book', { id: bookId }) };
}

export async function updateBook(
  _projectId: string,
  bookId: string,
  fields: BookFields,
): Promise<{ book: Book }> {
  const book = await invoke<Book>('update_book', {
    id: bookId,
    title: fields.title,
    description: fields.description,
    imageUrl: fields.image_url,
  });
  return { book };
}

export function deleteBook(_projectId: string, bookId: string): Promise<null> {
  return invoke('delete_book', { id: bookId });
}

export async function createChapter(
  _projectId: string,
  bookId: string,
  fields: ChapterFields,
): Promise<{ chapter: Chapter }> {
  const chapter = await invoke<Chapter>('create_chapter', {
    bookId,
    title: fields.title,
    summary: opt(fields.summary),
    imageUrl: opt(fields.image_url),
  });
  return { chapter };
}

export async function getChapter(
  _projectId: string,
  _bookId: string,
  chapterId: string,
): Promise<{ chapter: Chapter }> {
  return { chapter: await invoke<Chapter>('get_chapter', { id: chapterId }) };
}

export async function updateChapter(
  _projectId: string,
  _bookId: string,
  chapterId: string,
  fields: ChapterFields,
): Promise<{ chapter: Chapter }> {
  const chapter = await invoke<Chapter>('update_chapter', {
    id: chapterId,
    title: fields.title,
    summary: fields.summary,
    imageUrl: fields.image_url,
  });
  return { chapter };
}

export function deleteChapter(
  _projectId: string,
  _bookId: string,
  chapterId: string,
): Promise<null> {
  return invoke('delete_chapter', { id: chapterId });
}

export function reparentChapter(
  _projectId: string,
  chapterId: string,
  targetBookId: string,
): Promise<ReparentChapterResult> {
  return invoke('reparent_chapter', { chapterId, targetBookId });
}

export function resequenceChapterScenes(
  _projectId: string,
  chapterId: string,
  scenes: SceneSequence[],
): Promise<ResequenceResult> {
  return invoke('resequence_chapter_scenes', { chapterId, scenes });
}

export async function createScene(
  _projectId: string,
  _bookId: string,
  chapterId: string,
  fields: SceneFields,
): Promise<{ scene: SceneWithTitles }> {
  const scene = await invoke<SceneWithTitles>('create_scene', {
    chapterId,
    title: fields.title,
    content: opt(fields.content),
    mood: opt(fields.mood),
    timeOfDay: opt(fields.time_of_day),
    status: opt(fields.status),
    povCharacterId: opt(fields.pov_character_id),
    imageUrl: opt(fields.image_url),
  });
  return { scene };
}

export async function listProjectScenes(projectId: string): Promise<{ data: SceneWithTitles[] }> {
  return { data: await invoke<SceneWithTitles[]>('list_project_scenes', { projectId }) };
}

export async function listChapterScenes(
  _projectId: string,
  _bookId: string,
  chapterId: string,
): Promise<{ data: SceneWithTitles[] }> {
  return { data: await invoke<SceneWithTitles[]>('list_scenes', { chapterId }) };
}

export async function getScene(
  _projectId: string,
  _bookId: string,
  _chapterId: string,
  sceneId: string,
): Promise<{ scene: SceneDetail }> {
  return { scene: await invoke<SceneDetail>('get_scene', { sceneId }) };
}

/** Never sends a null content: the scene's text is not cleared through this wrapper. */
/** What a read or a save of a scene that no longer exists answers. */
export const SCENE_NOT_FOUND = 'Scene not found';

/** True for a command failure that says the scene is gone (deleted, merged away, not restored). */
export function isSceneGone(error: unknown): boolean {
  return error === SCENE_NOT_FOUND;
}

export function updateScene(
  _projectId: string,
  _bookId: string,
  _chapterId: string,
  sceneId: string,
  fields: SceneFields,
): Promise<null> {
  return invoke('update_scene', {
    id: sceneId,
    title: fields.title,
    content: fields.content === null ? undefined : fields.content,
    status: fields.status,
    mood: fields.mood,
    timeOfDay: fields.time_of_day,
    povCharacterId: fields.pov_character_id,
    aiSummary: fields.ai_summary,
    imageUrl: fields.image_url,
  });
}

export function deleteScene(
  _projectId: string,
  _bookId: string,
  _chapterId: string,
  sceneId: string,
): Promise<null> {
  return invoke('delete_scene', { id: sceneId });
}

export function splitScene(
  _projectId: string,
  sceneId: string,
  paragraphIndex: number,
): Promise<SplitSceneResult> {
  return invoke('split_scene', { sceneId, paragraphIndex });
}

export function mergeScenes(
  _projectId: string,
  sceneId: string,
  targetSceneId: string,
): Promise<MergeScenesResult> {
  return invoke('merge_scenes', { sceneId, targetSceneId });
}

export function reparentScene(
  _projectId: string,
  sceneId: string,
  targetChapterId: string,
): Promise<ReparentSceneResult> {
  return invoke('reparent_scene', { sceneId, targetChapterId });
}

export async function createPerspective(
  _projectId: string,
  sceneId: string,
  fields: PerspectiveFields,
): Promise<{ perspective: ScenePerspective }> {
  const perspective = await invoke<ScenePerspective>('create_perspective', {
    sceneId,
    bookId: fields.book_id,
    chapterId: fields.chapter_id,
    title: opt(fields.title),
    povCharacterId: opt(fields.pov_character_id),
    mood: opt(fields.mood),
    timeOfDay: opt(fields.time_of_day),
    status: opt(fields.status),
  });
  return { perspective };
}

export async function updatePerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
  fields: PerspectiveFields,
): Promise<{ perspective: ScenePerspective }> {
  const perspective = await invoke<ScenePerspective>('update_perspective', {
    id: perspectiveId,
    title: fields.title,
    content: fields.content,
    aiSummary: fields.ai_summary,
    povCharacterId: fields.pov_character_id,
    mood: fields.mood,
    timeOfDay: fields.time_of_day,
    status: fields.status,
    chapterId: fields.chapter_id,
  });
  return { perspective };
}

export function deletePerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
): Promise<null> {
  return invoke('delete_perspective', { id: perspectiveId });
}

export async function listPerspectives(
  _projectId: string,
  sceneId: string,
): Promise<{ data: ScenePerspective[] }> {
  return { data: await invoke<ScenePerspective[]>('list_perspectives', { sceneId }) };
}

export async function getPerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
): Promise<{ perspective: PerspectiveDetail }> {
  return { perspective: await invoke<PerspectiveDetail>('get_perspective', { perspectiveId }) };
}

export function assignCharacterToPerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
  characterId: string,
): Promise<null> {
  return invoke('assign_character_to_perspective', { perspectiveId, characterId });
}

export function assignPlaceToPerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
  placeId: string,
): Promise<null> {
  return invoke('assign_place_to_perspective', { perspectiveId, placeId });
}

export function unassignCharacterFromPerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
  characterId: string,
): Promise<null> {
  return invoke('unassign_character_from_perspective', { perspectiveId, characterId });
}

export function unassignPlaceFromPerspective(
  _projectId: string,
  _sceneId: string,
  perspectiveId: string,
  placeId: string,
): Promise<null> {
  return invoke('unassign_place_from_perspective', { perspectiveId, placeId });
}

// ---- Story bible ----------------------------------------------------------

export async function listCharacters(projectId: string): Promise<{ data: Character[] }> {
  return { data: await invoke<Character[]>('list_characters', { projectId }) };
}

export async function createCharacter(
  projectId: string,
  fields: CharacterFields,
): Promise<{ character: Character }> {
  const character = await invoke<Character>('create_character', {
    projectId,
    name: fields.name,
    role: opt(fields.role),
    description: opt(fields.description),
    appearance: opt(fields.appearance),
    traits: opt(fields.traits),
    backstory: opt(fields.backstory),
  });
  return { character };
}

export async function getCharacter(
  _projectId: string,
  characterId: string,
): Promise<{ character: Character }> {
  return { character: await invoke<Character>('get_character', { id: characterId }) };
}

export async function updateCharacter(
  _projectId: string,
  characterId: string,
  fields: CharacterFields,
): Promise<{ character: Character }> {
  const character = await invoke<Character>('update_character', {
    id: characterId,
    name: fields.name,
    role: fields.role,
    description: fields.description,
    appearance: fields.appearance,
    traits: fields.traits,
    backstory: fields.backstory,
    avatarUrl: fields.avatar_url,
  });
  return { character };
}

export function deleteCharacter(_projectId: string, characterId: string): Promise<null> {
  return invoke('delete_character', { id: characterId });
}

export async function listCharacterRelationships(
  _projectId: string,
  characterId: string,
): Promise<{ data: CharacterRelationship[] }> {
  return {
    data: await invoke<CharacterRelationship[]>('list_character_relationships', { characterId }),
  };
}

export async function createCharacterRelationship(
  _projectId: string,
  characterId: string,
  fields: RelationshipFields,
): Promise<{ relationship: CharacterRelationship }> {
  const relationship = await invoke<CharacterRelationship>('create_character_relationship', {
    characterId,
    targetCharacterId: fields.target_character_id,
    relType: fields.type,
    description: opt(fields.description),
  });
  return { relationship };
}

export async function updateCharacterRelationship(
  _projectId: string,
  _characterId: string,
  relationshipId: string,
  fields: RelationshipFields,
): Promise<{ relationship: CharacterRelationship }> {
  const relationship = await invoke<CharacterRelationship>('update_character_relationship', {
    id: relationshipId,
    relType: fields.type,
    description: fields.description,
  });
  return { relationship };
}

export function deleteCharacterRelationship(
  _projectId: string,
  _characterId: string,
  relationshipId: string,
): Promise<null> {
  return invoke('delete_character_relationship', { id: relationshipId });
}

export async function listPlaces(projectId: string): Promise<{ data: Place[] }> {
  return { data: await invoke<Place[]>('list_places', { projectId }) };
}

export async function createPlace(
  projectId: string,
  fields: PlaceFields,
): Promise<{ place: Place }> {
  const place = await invoke<Place>('create_place', {
    projectId,
    name: fields.name,
    description: opt(fields.description),
    atmosphere: opt(fields.atmosphere),
    imageUrl: opt(fields.image_url),
  });
  return { place };
}

export async function getPlace(_projectId: string, placeId: string): Promise<{ place: Place }> {
  return { place: await invoke<Place>('get_place', { id: placeId }) };
}

export async function updatePlace(
  _projectId: string,
  placeId: string,
  fields: PlaceFields,
): Promise<{ place: Place }> {
  const place = await invoke<Place>('update_place', {
    id: placeId,
    name: fields.name,
    description: fields.description,
    atmosphere: fields.atmosphere,
    imageUrl: fields.image_url,
  });
  return { place };
}

export function deletePlace(_projectId: string, placeId: string): Promise<null> {
  return invoke('delete_place', { id: placeId });
}

// ---- Plan canvas ----------------------------------------------------------

/** Completes each item's size and collapsed flag; every other key is kept as given. */
export async function saveCanvasPositions(
  projectId: string,
  positions: PositionInput[],
): Promise<null> {
  const completed = positions.map((item) => ({
    ...item,
    width: item.width ?? 0,
    height: item.height ?? 0,
    collapsed: item.collapsed ?? false,
  }));
  return invoke('save_canvas_positions', { projectId, positions: completed });
}

export function saveCanvasConnections(
  projectId: string,
  connections: ConnectionInput[],
): Promise<null> {
  return invoke('save_canvas_connections', { projectId, connections });
}

export function assignCharacterToScene(
  _projectId: string,
  sceneId: string,
  characterId: string,
): Promise<null> {
  return invoke('assign_character_to_scene', { sceneId, characterId });
}

export function unassignCharacterFromScene(
  _projectId: string,
  sceneId: string,
  characterId: string,
): Promise<null> {
  return invoke('unassign_character_from_scene', { sceneId, characterId });
}

export function assignPlaceToScene(
  _projectId: string,
  sceneId: string,
  placeId: string,
): Promise<null> {
  return invoke('assign_place_to_scene', { sceneId, placeId });
}

export function unassignPlaceFromScene(
  _projectId: string,
  sceneId: string,
  placeId: string,
): Promise<null> {
  return invoke('unassign_place_from_scene', { sceneId, placeId });
}

export async function createNote(projectId: string, fields: NoteFields): Promise<{ note: Note }> {
  const note = await invoke<Note>('create_note', {
    projectId,
    title: opt(fields.title),
    content: opt(fields.content),
    color: opt(fields.color),
    tags: opt(fields.tags),
  });
  return { note };
}

export async function updateNote(
  _projectId: string,
  noteId: string,
  fields: NoteFields,
): Promise<{ note: Note }> {
  const note = await invoke<Note>('update_note', {
    id: noteId,
    title: fields.title,
    content: fields.content,
    color: fields.color,
    tags: fields.tags,
  });
  return { note };
}

export function deleteNote(_projectId: string, noteId: string): Promise<null> {
  return invoke('delete_note', { id: noteId });
}

export async function createFrame(
  projectId: string,
  fields: FrameFields,
): Promise<{ frame: Frame }> {
  const frame = await invoke<Frame>('create_frame', {
    projectId,
    title: opt(fields.title),
    color: opt(fields.color),
  });
  return { frame };
}

export async function updateFrame(
  _projectId: string,
  frameId: string,
  fields: FrameFields,
): Promise<{ frame: Frame }> {
  const frame = await invoke<Frame>('update_frame', {
    id: frameId,
    title: fields.title,
    color: fields.color,
  });
  return { frame };
}

export function deleteFrame(_projectId: string, frameId: string): Promise<null> {
  return invoke('delete_frame', { id: frameId });
}

// ---- Write mode -----------------------------------------------------------

export function listRevisions(
  _projectId: string,
  sceneId: string,
  perspectiveId?: string | null,
): Promise<SceneRevisionSummary[]> {
  return invoke('list_revisions', { sceneId, perspectiveId: opt(perspectiveId) });
}

export function getRevision(
  _projectId: string,
  _sceneId: string,
  revisionId: string,
): Promise<SceneRevision> {
  return invoke('get_revision', { revisionId });
}

export function createManualRevision(
  _projectId: string,
  sceneId: string,
  label?: string | null,
  perspectiveId?: string | null,
): Promise<SceneRevision> {
  return invoke('create_manual_revision', {
    sceneId,
    label: opt(label),
    perspectiveId: opt(perspectiveId),
  });
}

export function createAutoRevision(
  _projectId: string,
  sceneId: string,
  contentHash: string,
  perspectiveId?: string | null,
): Promise<AutoRevisionResult> {
  return invoke('create_auto_revision', {
    sceneId,
    contentHash,
    perspectiveId: opt(perspectiveId),
  });
}

export function restoreRevision(
  _projectId: string,
  sceneId: string,
  revisionId: string,
): Promise<RestoreRevisionResult> {
  return invoke('restore_revision', { sceneId, revisionId });
}

/** Goals and statistics are not per project: the id is accepted and not sent. */
export function fetchWritingStats(_projectId?: string): Promise<WritingStats> {
  return invoke('get_writing_stats', {});
}

export function upsertDailyGoal(wordCount: number): Promise<null> {
  return invoke('upsert_daily_goal', { wordCount });
}

export function deleteDailyGoal(): Promise<null> {
  return invoke('delete_daily_goal', {});
}

export function upsertMonthlyGoal(wordCount: number, goalMonth: string): Promise<null> {
  return invoke('upsert_monthly_goal', { wordCount, goalMonth });
}

export function deleteMonthlyGoal(goalMonth: string): Promise<null> {
  return invoke('delete_monthly_goal', { goalMonth });
}

// ---- Finalize -------------------------------------------------------------

export function getBookLayoutSettings(
  _projectId: string,
  bookId: string,
): Promise<BookLayoutSettings> {
  return invoke('get_book_layout_settings', { bookId });
}

export function saveBookLayoutSettings(
  _projectId: string,
  bookId: string,
  layoutSettings: unknown,
  coverImageUrl?: string | null,
): Promise<null> {
  return invoke('save_book_layout_settings', {
    bookId,
    layoutSettings,
    coverImageUrl: opt(coverImageUrl),
  });
}

export async function listBookRevisions(
  _projectId: string,
  bookId: string,
): Promise<{ revisions: BookRevisionSummary[] }> {
  return { revisions: await invoke<BookRevisionSummary[]>('list_book_revisions', { bookId }) };
}

export function createBookRevision(
  _projectId: string,
  bookId: string,
  name: string,
  notes?: string | null,
): Promise<BookRevisionSummary> {
  return invoke('create_book_revision', { bookId, name, notes: opt(notes) });
}

export function getBookRevision(
  _projectId: string,
  _bookId: string,
  revisionId: string,
): Promise<BookRevision> {
  return invoke('get_book_revision', { revisionId });
}

export function restoreBookRevision(
  _projectId: string,
  bookId: string,
  revisionId: string,
): Promise<RestoreBookRevisionResult> {
  return invoke('restore_book_revision', { bookId, revisionId });
}

export function deleteBookRevision(
  _projectId: string,
  _bookId: string,
  revisionId: string,
): Promise<null> {
  return invoke('delete_book_revision', { revisionId });
}

/** The format is the exporter's business; the native side answers the same data for all. */
export function fetchExportData(
  _projectId: string,
  bookId: string,
  _format?: string,
): Promise<ExportData> {
  return invoke('get_export_data', { bookId });
}

export function fetchBookPreviewData(_projectId: string, bookId: string): Promise<ExportData> {
  return invoke('get_export_data', { bookId });
}

// ---- Image upload ---------------------------------------------------------

/** The picked file as uploadFile needs it (a File satisfies it). */
export interface PickedFile {
  name: string;
  size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface UploadedFile {
  url: string;
  filename: string;
  size: number;
}

/**
 * The stored file's extension: the picked name's last dot-separated piece,
 * lower-cased and cut to ASCII letters and digits; "bin" when nothing is left.
 */
export function uploadExtension(fileName: string): string {
  const pieces = fileName.split('.');
  const last = pieces[pieces.length - 1];
  const cleaned = last.toLowerCase().replace(/[^a-z0-9]/g, '');
  return cleaned === '' ? 'bin' : cleaned;
}

// The project id becomes a folder name: one plain path segment only, so no id
// can lead the write outside uploads/<project>/.
function assertFolderName(projectId: string): void {
  if (projectId === '' || projectId === '.' || projectId === '..' || /[/\\]/.test(projectId)) {
    throw `Invalid project id for an upload: ${JSON.stringify(projectId)}`;
  }
}

/**
 * Stores the picked file as uploads/<project id>/<fresh uuid>.<ext> in the
 * application-data folder and answers the address that shows it. Never replaces
 * an existing file: every upload gets a new name.
 */
export async function uploadFile(
  projectId: string,
  file: PickedFile,
  _entityType?: string,
  _entityId?: string,
): Promise<UploadedFile> {
  assertFolderName(projectId);
  const storedName = `${generateUuid()}.${uploadExtension(file.name)}`;
  const dataDir = await appDataDir();
  const folder = await joinPath(dataDir, 'uploads', projectId);
  await mkdir(folder, { recursive: true });
  const bytes = await file.arrayBuffer();
  const path = await joinPath(folder, storedName);
  await writeFile(path, bytes);
  return { url: convertFileSrc(path), filename: file.name, size: file.size };
}

// ---- The last save before closing -----------------------------------------

export interface PendingSceneSave {
  sceneId: string;
  perspectiveId?: string | null;
  title: string;
  content: string;
}

/**
 * Sends a waiting change of the write mode at once (the window is about to close).
 * Saves the perspective when one is named, else the scene; only the id, the
 * trimmed title and the text are sent. The caller does not wait: the returned
 * promise always resolves (a failure is dropped), so the close hook may await it
 * and nothing else needs to. With `keepalive` (a page unloading in a browser) the
 * send may outlive the page.
 */
export function flushPendingSceneSave(
  record: PendingSceneSave,
  options: SendOptions = {},
): Promise<void> {
  const { sceneId, perspectiveId, title, content } = record;
  const sent = perspectiveId
    ? invoke('update_perspective', { id: perspectiveId, title: title.trim(), content }, options)
    : invoke('update_scene', { id: sceneId, title: title.trim(), content }, options);
  return sent.then(
    () => undefined,
    () => undefined,
  );
}
