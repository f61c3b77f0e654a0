// The editor dialog open over the canvas, if any: a character, place, book,
// chapter or scene editor.
import type { CanvasData } from '../shell/records';
import { BookModal } from '../entities/BookModal';
import { ChapterModal } from '../entities/ChapterModal';
import { CharacterModal } from '../entities/CharacterModal';
import { PlaceModal } from '../entities/PlaceModal';
import { SceneModal } from '../entities/SceneModal';

/** The editor dialog open over the canvas, if any. */
export type CanvasDialog =
  | { kind: 'character'; id: string | null }
  | { kind: 'place'; id: string | null }
  | { kind: 'book'; bookId: string }
  | { kind: 'chapter'; bookId: string; chapterId: string }
  | { kind: 'scene'; bookId: string; chapterId: string; sceneId: string };

export interface CanvasDialogsProps {
  projectId: string;
  dialog: CanvasDialog | null;
  data: CanvasData;
  onClose: () => void;
  onSaved: () => void;
}

export function CanvasDialogs({ projectId, dialog, data, onClose, onSaved }: CanvasDialogsProps) {
  return (
    <>
      {dialog?.kind === 'character' && (
        <CharacterModal
          projectId={projectId}
          characterId={dialog.id}
          characters={data.characters}
          onClose={onClose}
          onSaved={onSaved}
        />
      )}
      {dialog?.kind === 'place' && (
        <PlaceModal projectId={projectId} placeId={dialog.id} onClose={onClose} onSaved={onSaved} />
      )}
      {dialog?.kind === 'book' && (
        <BookModal
          projectId={projectId}
          bookId={dialog.bookId}
          onClose={onClose}
          onSaved={onSaved}
        />
      )}
      {dialog?.kind === 'chapter' && (
        <ChapterModal
          projectId={projectId}
          bookId={dialog.bookId}
          chapterId={dialog.chapterId}
          onClose={onClose}
          onSaved={onSaved}
        />
      )}
      {dialog?.kind === 'scene' && (
        <SceneModal
          projectId={projectId}
          bookId={dialog.bookId}
          chapterId={dialog.chapterId}
          sceneId={dialog.sceneId}
          characters={data.characters}
          places={data.places}
          sceneCharacters={data.scene_characters}
          scenePlaces={data.scene_places}
          onClose={onClose}
          onSaved={onSaved}
        />
      )}
    </>
  );
}
