// The plan canvas's menus, small dialogs, template application and onboarding,
// mounted beside the board by the controller. It acts on the controller's state
// through the handles it is given.
import {
  useCallback,
  useState,
  type Dispatch,
  type ReactNode,
  type RefObject,
  type SetStateAction,
} from 'react';
import {
  createChapter,
  createPerspective,
  createScene,
  mergeScenes,
  splitScene,
} from '../shell/commands';
import type { CanvasData, PositionInput } from '../shell/records';
import { applyTemplate } from '../templates/applyTemplate';
import type { StoryTemplate } from '../templates/storyTemplates';
import type { MenuRequest } from './contextMenuModel';
import { NodeContextMenu } from './NodeContextMenu';
import { InlineFieldEditor } from './InlineFieldEditor';
import { SplitSceneDialog } from './SplitSceneDialog';
import { PerspectivePrompt } from './PerspectivePrompt';
import { perspectiveSuggestion, type PerspectivePromptState } from './sceneActionsModel';
import { CanvasTutorial } from './CanvasTutorial';
import { GettingStartedChecklist } from './GettingStartedChecklist';
import { completeTutorial, isTutorialComplete } from './onboarding';
import { log } from './failureLog';

export const TEMPLATE_FAILED_TEXT = 'Failed to apply template';

export interface PlanExtrasContext {
  projectId: string;
  data: CanvasData;
  setData: Dispatch<SetStateAction<CanvasData>>;
  dataRef: RefObject<CanvasData>;
  reloadCanvasData: () => Promise<void>;
  showToast: (text: string) => void;
  /** The position list of the board's live nodes. */
  livePositions: () => PositionInput[];
  activePerspectives: Record<string, string>;
  menu: MenuRequest | null;
  setMenu: (request: MenuRequest | null) => void;
  /** Opens the character or place editor of the controller. */
  openEntityEditor: (kind: 'character' | 'place', id: string) => void;
  deleteNode: (nodeId: string) => void;
  onReparent: (nodeId: string, kind: 'scene' | 'chapter', targetId: string) => void;
  onToggleCharacter: (sceneId: string, characterId: string, assign: boolean) => void;
  onTogglePlace: (sceneId: string, placeId: string, assign: boolean) => void;
  onOpenInEditor: (sceneId: string) => void;
}

export function usePlanExtras(ctx: PlanExtrasContext): {
  onApplyTemplate: (template: StoryTemplate) => Promise<void>;
  suggestPerspective: (sourceSceneId: string, targetSceneId: string) => void;
  overlays: ReactNode;
} {
  const { projectId, data, setData, dataRef, reloadCanvasData, showToast, livePositions } = ctx;
  const [quickEdit, setQuickEdit] = useState<string | null>(null);
  const [splitId, setSplitId] = useState<string | null>(null);
  const [prompt, setPrompt] = useState<PerspectivePromptState | null>(null);
  const [tutorialDone, setTutorialDone] = useState(isTutorialComplete);

  const onApplyTemplate = useCallback(
    async (template: StoryTemplate) => {
      try {
        const fresh = await applyTemplate(projectId, template, {
          positions: livePositions(),
          connections: dataRef.current.connections,
        });
        setData(fresh);
      } catch (e) {
        console.error('Failed to apply template:', e);
        showToast(TEMPLATE_FAILED_TEXT);
      }
    },
    [projectId, livePositions, dataRef, setData, showToast],
  );

  const suggestPerspective = useCallback(
    (source: string, target: string) => {
      const next = perspectiveSuggestion(dataRef.current, source, target);
      if (next) setPrompt(next);
    },
    [dataRef],
  );

  const addPerspective = useCallback(
    (sceneId: string, bookId: string, chapterId: string) => {
      createPerspective(projectId, sceneId, { book_id: bookId, chapter_id: chapterId })
        .then(() => reloadCanvasData())
        .catch(log('Failed to add perspective:'));
    },
    [projectId, reloadCanvasData],
  );

  const onAddChild = useCallback(
    async (nodeId: string, kind: 'chapter' | 'book') => {
      const id = nodeId.slice(nodeId.indexOf(':') + 1);
      try {
        if (kind === 'book') {
          const { chapter } = await createChapter(projectId, id, { title: 'New Chapter' });
          setData((d) => ({ ...d, chapters: [...d.chapters, chapter] }));
        } else {
          const chapter = dataRef.current.chapters.find((c) => c.id === id);
          if (!chapter) return;
          const { scene } = await createScene(projectId, chapter.book_id, chapter.id, {
            title: 'New Scene',
          });
          setData((d) => ({ ...d, scenes: [...d.scenes, scene] }));
        }
      } catch (e) {
        console.error('Failed to add child:', e);
      }
    },
    [projectId, dataRef, setData],
  );

  const onEditNode = (nodeId: string) => {
    const colon = nodeId.indexOf(':');
    const kind = nodeId.slice(0, colon);
    const id = nodeId.slice(colon + 1);
    if (kind === 'character' || kind === 'place') ctx.openEntityEditor(kind, id);
    else setQuickEdit(nodeId);
  };

  const quickEditScene = quickEdit?.startsWith('scene:') ? quickEdit.slice(6) : null;

  const overlays = (
    <>
      <NodeContextMenu
        request={ctx.menu}
        data={data}
        onClose={() => ctx.setMenu(null)}
        onEditNode={onEditNode}
        onDeleteNode={ctx.deleteNode}
        onReparent={ctx.onReparent}
        onToggleCharacter={ctx.onToggleCharacter}
        onTogglePlace={ctx.onTogglePlace}
        onAddChild={(nodeId, kind) => void onAddChild(nodeId, kind)}
        onOpenInEditor={ctx.onOpenInEditor}
        onAddPerspective={addPerspective}
        onSplitScene={(sceneId) => setSplitId(sceneId)}
        onMergeScene={(sceneId, nextId) =>
          mergeScenes(projectId, sceneId, nextId)
            .then(() => reloadCanvasData())
            .catch(log('Failed to merge scenes:'))
        }
      />
      {quickEdit && (
        <InlineFieldEditor
          nodeId={quickEdit}
          data={data}
          projectId={projectId}
          activePerspectiveId={
            quickEditScene ? (ctx.activePerspectives[quickEditScene] ?? null) : null
          }
          onClose={() => setQuickEdit(null)}
          onSaved={() => {
            setQuickEdit(null);
            reloadCanvasData().catch(() => {});
          }}
        />
      )}
      {splitId && (
        <SplitSceneDialog
          scene={data.scenes.find((s) => s.id === splitId)}
          onClose={() => setSplitId(null)}
          onSplit={(index) => {
            const sceneId = splitId;
            setSplitId(null);
            splitScene(projectId, sceneId, index)
              .then(() => reloadCanvasData())
              .catch(log('Failed to split scene:'));
          }}
        />
      )}
      <PerspectivePrompt
        prompt={prompt}
        onClose={() => setPrompt(null)}
        onAdd={(p) => addPerspective(p.sceneId, p.bookId, p.chapterId)}
      />
      {tutorialDone ? (
        <GettingStartedChecklist data={data} />
      ) : (
        <CanvasTutorial
          onComplete={() => {
            completeTutorial();
            setTutorialDone(true);
          }}
        />
      )}
    </>
  );

  return { onApplyTemplate, suggestPerspective, overlays };
}
