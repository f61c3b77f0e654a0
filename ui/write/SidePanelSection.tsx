// One collapsible section of the write side panel: a header button with its
// icon, upper-case label, an optional count and a chevron that turns while open.
import type { ReactNode } from 'react';
import { ChevronDownIcon } from './panelIcons';

export interface SidePanelSectionProps {
  label: string;
  icon: ReactNode;
  count?: number;
  open: boolean;
  onToggle: () => void;
  children?: ReactNode;
}

export function SidePanelSection({
  label,
  icon,
  count,
  open,
  onToggle,
  children,
}: SidePanelSectionProps) {
  return (
    <section className="wsp-section">
      <button
        type="button"
        className="wsp-section-header"
        aria-expanded={open}
        // The caret stays in the scene's text: with the focus on the header, the
        // Space of the words typed next closed the section again and was lost.
        onMouseDown={(event) => event.preventDefault()}
        onClick={onToggle}
      >
        <span className="wsp-section-icon">{icon}</span>
        <span className="wsp-section-label">{label.toUpperCase()}</span>
        {count !== undefined && <span className="wsp-section-count">{count}</span>}
        <span className={open ? 'wsp-chevron wsp-chevron-open' : 'wsp-chevron'}>
          <ChevronDownIcon />
        </span>
      </button>
      {open && <div className="wsp-section-body">{children}</div>}
    </section>
  );
}
