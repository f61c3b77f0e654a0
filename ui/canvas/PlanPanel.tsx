// The Plan mode of the project page: the plan canvas over the project's records.
import { useCallback } from 'react';
import { useMode, useModeShown } from '../shell/ModeContext';
import { PlanCanvas } from './PlanCanvas';

export function PlanPanel() {
  const {
    projectId,
    projectTitle,
    activeMode,
    canvasData,
    setCanvasData,
    chooseMode,
    setPendingSceneId,
  } = useMode();
  const shown = useModeShown('plan');
  // Opened from the board as from Write's tab: the keys typed at once go into the scene's text.
  const openInEditor = useCallback(
    (sceneId: string) => {
      setPendingSceneId(sceneId);
      chooseMode('write');
    },
    [setPendingSceneId, chooseMode],
  );
  return (
    <PlanCanvas
      projectId={projectId}
      projectTitle={projectTitle}
      initialData={canvasData}
      onDataChange={setCanvasData}
      onOpenInEditor={openInEditor}
      isActive={activeMode === 'plan'}
      shown={shown}
    />
  );
}
