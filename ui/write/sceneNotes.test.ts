import { afterEach, describe, expect, it, vi } from 'vitest';
import { readSceneNotes, sceneNotesKey, writeSceneNotes } from './sceneNotes';

afterEach(() => {
  vi.restoreAllMocks();
  window.localStorage.clear();
});

describe('scene notes storage', () => {
  it('keeps each scene under its own key', () => {
    writeSceneNotes('s1', 'Check the knife');
    writeSceneNotes('s2', 'Rain');
    expect(window.localStorage.getItem('vesprel:sceneNotes:s1')).toBe('Check the knife');
    expect(sceneNotesKey('s2')).toBe('vesprel:sceneNotes:s2');
    expect(readSceneNotes('s1')).toBe('Check the knife');
    expect(readSceneNotes('s3')).toBe('');
  });

  it('reads nothing and drops the write when storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(readSceneNotes('s1')).toBe('');
    expect(() => writeSceneNotes('s1', 'x')).not.toThrow();
  });
});
