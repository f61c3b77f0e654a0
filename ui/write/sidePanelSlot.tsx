// Where the write side panel stands beside the editor. It receives exactly the
// side panel's properties; until the side panel itself is in, the column stays
// empty.
import type { CanvasData, Character, Place, SceneDetail, SceneWithTitles } from '../shell/records';
import type { SetStateAction } from 'react';

export interface WriteSceneDetails {
  scene: SceneDetail;
  setScene: (update: SetStateAction<SceneDetail | null>) => void;
  bookId: string | null;
  perspectiveId: string | null;
  activePerspective: { ai_summary: string | null } | null;
  chapterScenes: SceneWithTitles[];
  sceneCharacters: Character[];
  scenePlaces: Place[];
  allCharacters: Character[];
  allPlaces: Place[];
  onRefetch: () => void;
}

export interface SidePanelProps {
  data: CanvasData;
  selectedSceneId: string | null;
  onSelectScene: (sceneId: string) => void;
  sceneDetails: WriteSceneDetails | null;
  projectId: string;
  visible: boolean;
  sceneContent: string | null;
  onRestoreRevision: (title: string, content: string) => void;
  mobile?: boolean;
}

export function SidePanelSlot({ visible, mobile }: SidePanelProps) {
  return (
    <aside
      className={mobile ? 'write-side write-side--mobile' : 'write-side'}
      data-visible={visible}
      aria-label="Scene panel"
    />
  );
}
