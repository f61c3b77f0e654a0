// Asks whether a scene linked from another book should get a perspective there.
import { useDialogKeys } from '../shell/dialogKeys';
import type { PerspectivePromptState } from './sceneActionsModel';
import './contextMenu.css';

export interface PerspectivePromptProps {
  prompt: PerspectivePromptState | null;
  onClose: () => void;
  onAdd: (prompt: PerspectivePromptState) => void;
}

export function PerspectivePrompt({ prompt, onClose, onAdd }: PerspectivePromptProps) {
  const keysStayHere = useDialogKeys();
  if (!prompt) return null;
  return (
    <div className="vc-modal-backdrop" {...keysStayHere} onClick={onClose}>
      <div
        className="vc-modal"
        role="dialog"
        aria-modal="true"
        aria-label="Add Scene Perspective?"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="vc-modal-header">
          <h2>Add Scene Perspective?</h2>
        </div>
        <p>
          “{prompt.sceneTitle}” is in a different book. Would you like to add a perspective for it
          in {prompt.bookTitle}?
        </p>
        <div className="vc-modal-actions">
          <button type="button" className="vc-button" onClick={onClose}>
            No thanks
          </button>
          <button
            type="button"
            className="vc-button vc-button-primary"
            onClick={() => {
              onClose();
              onAdd(prompt);
            }}
          >
            Add Perspective
          </button>
        </div>
      </div>
    </div>
  );
}
