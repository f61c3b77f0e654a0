// Small line icons of the canvas nodes.

/**
 * A scene card's icon drawn as an image (canvas.css holds them): a board draws
 * hundreds of cards at once, and an inline drawing costs each card elements and
 * layers of its own.
 */
export function CardIcon({ name }: { name: 'sun' | 'moon' }) {
  return <span className={`card-icon card-icon--${name}`} aria-hidden="true" />;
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
