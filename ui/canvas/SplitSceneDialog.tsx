// Chooses where a scene is split: between two of its paragraphs.
import { Fragment } from 'react';
import { useDialogKeys } from '../shell/dialogKeys';
import type { SceneWithTitles } from '../shell/records';
import { piecePreview } from './sceneActionsModel';
import { sceneParagraphs } from './sceneParagraphs';
import './contextMenu.css';

export interface SplitSceneDialogProps {
  scene: SceneWithTitles | undefined;
  onSplit: (paragraphIndex: number) => void;
  onClose: () => void;
}

export function SplitSceneDialog({ scene, onSplit, onClose }: SplitSceneDialogProps) {
  const keysStayHere = useDialogKeys();
  const pieces = sceneParagraphs(scene?.content);
  if (!scene || pieces.length < 2) return null;
  return (
    <div className="vc-modal-backdrop vc-modal-backdrop-light" {...keysStayHere} onClick={onClose}>
      <div
        className="vc-modal"
        role="dialog"
        aria-modal="true"
        aria-label="Split Scene"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="vc-modal-header">
          <h2>Split Scene</h2>
        </div>
        <p>
          Click between paragraphs to choose the split point. Content above the line stays in “
          {scene.title}”, content below becomes a new scene.
        </p>
        {pieces.map((piece, i) => (
          <Fragment key={i}>
            {i > 0 && (
              <button type="button" className="vc-split-here" onClick={() => onSplit(i)}>
                Split here
              </button>
            )}
            <div className="vc-split-piece">{piecePreview(piece)}</div>
          </Fragment>
        ))}
        <div className="vc-modal-actions">
          <button type="button" className="vc-button" onClick={onClose}>
            Cancel
          </button>
        </div>
      </div>
    </div>
  );
}
