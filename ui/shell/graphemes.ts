// The page's one splitter of text into characters as the author sees them (an
// emoji with its joiners, a letter with its accents). Made at the first use that
// needs it: making one takes the engine tens of milliseconds, which every board
// would pay as its code loads. Null where the engine has none.
let made: Intl.Segmenter | null | undefined;

export function graphemeSegmenter(): Intl.Segmenter | null {
  made ??=
    typeof Intl !== 'undefined' && 'Segmenter' in Intl
      ? new Intl.Segmenter(undefined, { granularity: 'grapheme' })
      : null;
  return made;
}

/** How many characters the author sees in `text` (code points where the engine can't tell). */
export function graphemeCount(text: string): number {
  const graphemes = graphemeSegmenter();
  if (!graphemes) return Array.from(text).length;
  return Array.from(graphemes.segment(text)).length;
}
