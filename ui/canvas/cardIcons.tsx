// Small line icons of the canvas nodes.
export function OpenIcon({ size }: { size: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 12 12"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.3"
      aria-hidden="true"
    >
      <path d="M5 2H2v8h8V7M7 2h3v3M10 2 5.5 6.5" />
    </svg>
  );
}

export function Sun({ size }: { size: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 12 12"
      fill="none"
      stroke="#C17F3E"
      strokeWidth="1.3"
      aria-hidden="true"
    >
      <circle cx="6" cy="6" r="2.5" />
      <path d="M6 0.5v1.5M6 10v1.5M0.5 6h1.5M10 6h1.5M2 2l1 1M9 9l1 1M2 10l1-1M9 3l1-1" />
    </svg>
  );
}

export function Moon({ size }: { size: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 12 12" fill="#3A6478" aria-hidden="true">
      <path d="M8.5 8.8A4.5 4.5 0 0 1 4.2 1.2 4.8 4.8 0 1 0 10.8 7.6a4.4 4.4 0 0 1-2.3 1.2z" />
    </svg>
  );
}

export function MapPin({ size }: { size: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 12 12"
      fill="none"
      stroke="white"
      strokeWidth="1.3"
      aria-hidden="true"
    >
      <path d="M6 11s4-3.6 4-6.5a4 4 0 0 0-8 0C2 7.4 6 11 6 11z" />
      <circle cx="6" cy="4.5" r="1.3" />
    </svg>
  );
}
