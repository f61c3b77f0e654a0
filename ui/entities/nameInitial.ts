// The letter a name's circle shows when there is no picture: the name's first
// character as the author sees it, in capitals. One UTF-16 unit of a name that
// begins with an emoji or a letter beyond the basic plane is half a character,
// which draws as a replacement box.
let graphemes: Intl.Segmenter | null | undefined;

// Made at the first name drawn: making one costs as much as drawing a screen's
// worth of names, and a screen may open without any.
function segmenter(): Intl.Segmenter | null {
  if (graphemes === undefined)
    graphemes =
      typeof Intl !== 'undefined' && 'Segmenter' in Intl
        ? new Intl.Segmenter(undefined, { granularity: 'grapheme' })
        : null;
  return graphemes;
}

/** The first whole character of the text (an emoji with its joiners, a letter with its accents); "" when empty. */
export function firstCharacter(text: string): string {
  const graphemes = segmenter();
  if (graphemes) {
    for (const { segment } of graphemes.segment(text)) return segment;
    return '';
  }
  return Array.from(text)[0] ?? '';
}

/** The name's first character in capitals; "" for an empty name. */
export function nameInitial(name: string): string {
  return firstCharacter(name).toUpperCase();
}
