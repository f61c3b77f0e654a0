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
    setActiveMode,
    setPendingSceneId,
  } = useMode();
  const shown = useModeShown('plan');
  const openInEditor = useCallback(
    (sceneId: string) => {
      setPendingSceneId(sceneId);
      setActiveMode('write');
    },
    [setPendingSceneId, setActiveMode],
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
