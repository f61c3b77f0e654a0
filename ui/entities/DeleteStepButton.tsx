// The two-step delete of an editor's footer: "Delete" arms it, "Confirm Delete"
// deletes, so one stray click never removes a record.
export interface DeleteStepButtonProps {
  armed: boolean;
  deleting: boolean;
  onArm: () => void;
  onConfirm: () => void;
}

export function DeleteStepButton({ armed, deleting, onArm, onConfirm }: DeleteStepButtonProps) {
  return armed ? (
    <button
      type="button"
      className="vc-modal-button vc-modal-button-danger"
      disabled={deleting}
      onClick={onConfirm}
    >
      {deleting ? 'Deleting...' : 'Confirm Delete'}
    </button>
  ) : (
    <button type="button" className="vc-modal-button vc-modal-button-quiet" onClick={onArm}>
      Delete
    </button>
  );
}
