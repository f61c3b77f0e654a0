// The start of a text for a short preview. The cut counts UTF-16 units, as the
// previews' lengths do, but never ends inside a character as the author sees it:
// half an emoji draws as a replacement box, half a flag as a boxed letter, and a
// letter cut from its accent or a family cut from its joined members is another
// character.
import { graphemes } from './graphemes';

/** The text's first `length` units, less the character the cut would divide. */
export function textStart(text: string, length: number): string {
  if (text.length <= length) return text;
  // Whether a boundary stands at a place depends on the characters just after it,
  // so a little more than the cut is read, never the whole text.
  let end = 0;
  for (const { index, segment } of graphemes(text.slice(0, length + 2))) {
    if (index + segment.length > length) break;
    end = index + segment.length;
  }
  return text.slice(0, end);
}
