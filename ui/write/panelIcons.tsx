// Small line icons of the write side panel, drawn in the colour of their text.
import type { ReactNode } from 'react';
import { Icon } from '../assets/icons';

// These icons are drawn smaller than the page's default icon size.
function Line({ size = 14, children }: { size?: number; children: ReactNode }) {
  return <Icon size={size}>{children}</Icon>;
}

export function ChevronDownIcon({ size }: { size?: number }) {
  return (
    <Line size={size}>
      <path d="M6 9l6 6 6-6" />
    </Line>
  );
}

export function SlidersIcon() {
  return (
    <Line>
      <path d="M4 21v-7M4 10V3M12 21v-9M12 8V3M20 21v-5M20 12V3M1 14h6M9 8h6M17 16h6" />
    </Line>
  );
}

export function NoteIcon() {
  return (
    <Line>
      <path d="M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9z" />
      <path d="M14 3v6h6M8 13h8M8 17h5" />
    </Line>
  );
}

export function HistoryIcon() {
  return (
    <Line>
      <path d="M3 12a9 9 0 1 0 3-6.7L3 8" />
      <path d="M3 3v5h5M12 7v5l3 3" />
    </Line>
  );
}

export function PlusIcon() {
  return (
    <Line size={12}>
      <path d="M12 5v14M5 12h14" />
    </Line>
  );
}

export function CloseIcon() {
  return (
    <Line size={12}>
      <path d="M18 6L6 18M6 6l12 12" />
    </Line>
  );
}
