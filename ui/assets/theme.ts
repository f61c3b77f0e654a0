// The theme colours by their stylesheet names, for code that draws with colours
// directly (canvas nodes, previews). The stylesheet holds the same values as
// custom properties (--cream, --midnight-teal, ...); change both together.
export const themeColors = {
  cream: '#F5F0E8',
  warmWhite: '#FAF8F4',
  canvasBg: '#FAF8F4',
  midnightTeal: '#2B4C5E',
  deepTeal: '#3A6478',
  warmGold: '#C17F3E',
  charcoal: '#2D2A26',
  blush: '#E8D5C4',
  softGray: '#B8A99A',
  warmGray: '#8B7355',
} as const;

// Below this width the page uses its narrow layouts (style rules and useIsMobile).
export const narrowBreakpoint = 768;
