// One folding section of the layout settings panel.
import type { ReactNode } from 'react';

export function SettingsSection({
  id,
  title,
  open,
  onToggle,
  children,
}: {
  id: string;
  title: string;
  open: boolean;
  onToggle: (id: string) => void;
  children: ReactNode;
}) {
  return (
    <section className="settings-section">
      <button
        type="button"
        className="settings-section__title"
        aria-expanded={open}
        onClick={() => onToggle(id)}
      >
        {title} <span aria-hidden="true">{open ? '▾' : '▸'}</span>
      </button>
      {open && <div className="settings-section__body">{children}</div>}
    </section>
  );
}
