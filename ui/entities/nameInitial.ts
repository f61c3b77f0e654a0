// The letter a name's circle shows when there is no picture: the name's first
// character as the author sees it, in capitals. One UTF-16 unit of a name that
// begins with an emoji or a letter beyond the basic plane is half a character,
// which draws as a replacement box.
import { graphemes } from '../shell/graphemes';

/** The first whole character of the text (an emoji with its joiners, a letter with its accents); "" when empty. */
export function firstCharacter(text: string): string {
  // Two plain ASCII units start with a whole one-unit character (but a CR LF pair
  // is one), and the segmenter is slow to start: a board draws a name per card.
  const second = text.charCodeAt(1);
  if (
    text.charCodeAt(0) < 0x80 &&
    (text.length === 1 || (second < 0x80 && text.slice(0, 2) !== '\r\n'))
  )
    return text[0];
  for (const { segment } of graphemes(text)) return segment;
  return '';
}

/** The name's first character in capitals; "" for an empty name. */
export function nameInitial(name: string): string {
  return firstCharacter(name).toUpperCase();
}
