// The page's one splitter of text into characters as the author sees them (an
// emoji with its joiners, a letter with its accents). Made at the first use that
// needs it: making one takes the engine tens of milliseconds, which every board
// would pay as its code loads. Null where the engine has none.
let made: Intl.Segmenter | null | undefined;

function graphemeSegmenter(): Intl.Segmenter | null {
  made ??=
    typeof Intl !== 'undefined' && 'Segmenter' in Intl
      ? new Intl.Segmenter(undefined, { granularity: 'grapheme' })
      : null;
  return made;
}

/** The characters the author sees in `text`, each with its place (code points where the engine can't tell). */
export function* graphemes(text: string): Generator<{ index: number; segment: string }> {
  const segmenter = graphemeSegmenter();
  if (segmenter) {
    yield* segmenter.segment(text);
    return;
  }
  let index = 0;
  for (const segment of text) {
    yield { index, segment };
    index += segment.length;
  }
}

/** How many characters the author sees in `text`. */
export function graphemeCount(text: string): number {
  return Array.from(graphemes(text)).length;
}
