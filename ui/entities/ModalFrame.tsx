// The frame every editor dialog shares: the dimmed page, the loading box, the
// header with its close mark, a scrolling form and the footer with the error
// text and the buttons. The dialog never closes itself; it calls back.
import type { FormEvent, ReactNode } from 'react';
import { useDialogKeys } from '../shell/dialogKeys';
import './entities.css';

export interface ModalFrameProps {
  title: string;
  loading: boolean;
  width?: number;
  onClose: () => void;
  onSubmit: () => void;
  error: string;
  // Buttons at the footer's left (the delete step), before Cancel and submit.
  footerStart?: ReactNode;
  submitLabel: string;
  submitDisabled: boolean;
  tabs?: ReactNode;
  children: ReactNode;
}

export function ModalFrame({
  title,
  loading,
  width = 560,
  onClose,
  onSubmit,
  error,
  footerStart,
  submitLabel,
  submitDisabled,
  tabs,
  children,
}: ModalFrameProps) {
  const keysStayHere = useDialogKeys();
  if (loading) {
    return (
      <div className="vc-modal-backdrop" {...keysStayHere}>
        <div className="vc-modal-loading" role="status" aria-label="Loading">
          <div className="vc-spinner" />
        </div>
      </div>
    );
  }
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <div
      className="vc-modal-backdrop"
      {...keysStayHere}
      onMouseDown={(e) => {
        if (e.target !== e.currentTarget) return;
        // The press would then take the focus from where the close gave it back
        // (the text the author was typing in), and the next keys would be lost.
        e.preventDefault();
        onClose();
      }}
    >
      <form
        className="vc-modal"
        style={{ maxWidth: width }}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onSubmit={submit}
      >
        <header className="vc-modal-header">
          <h2>{title}</h2>
          <button type="button" className="vc-modal-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        {tabs}
        <div className="vc-modal-body">{children}</div>
        <footer className="vc-modal-footer">
          {error !== '' && (
            <p className="vc-modal-error" role="alert">
              {error}
            </p>
          )}
          <div className="vc-modal-buttons">
            <div className="vc-modal-buttons-start">{footerStart}</div>
            <button type="button" className="vc-modal-button" onClick={onClose}>
              Cancel
            </button>
            <button
              type="submit"
              className="vc-modal-button vc-modal-button-primary"
              disabled={submitDisabled}
            >
              {submitLabel}
            </button>
          </div>
        </footer>
      </form>
    </div>
  );
}
