// Per-scene reminder notes, kept only in the web view's local storage. Storage
// that cannot be read or written (disabled, full) reads as no notes and drops
// the write.

export const SCENE_NOTES_PREFIX = 'vesprel:sceneNotes:';

export function sceneNotesKey(sceneId: string): string {
  return SCENE_NOTES_PREFIX + sceneId;
}

export function readSceneNotes(sceneId: string): string {
  try {
    return window.localStorage.getItem(sceneNotesKey(sceneId)) ?? '';
  } catch {
    return '';
  }
}

export function writeSceneNotes(sceneId: string, text: string): void {
  try {
    window.localStorage.setItem(sceneNotesKey(sceneId), text);
  } catch {
    // The notes stay on screen; there is nowhere else to keep them.
  }
}
