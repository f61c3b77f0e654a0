// A small confirmation panel over the dimmed page.
export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel?: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  open,
  title,
  message,
  confirmLabel = 'Delete',
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  if (!open) return null;
  return (
    <div className="vc-backdrop">
      <div className="vc-confirm" role="alertdialog" aria-modal="true" aria-label={title}>
        <h2 className="vc-confirm-title">{title}</h2>
        <p className="vc-confirm-message">{message}</p>
        <div className="vc-confirm-buttons">
          <button type="button" className="vc-button" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="vc-button vc-button-danger" onClick={onConfirm}>
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
