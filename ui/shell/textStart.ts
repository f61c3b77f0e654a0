// The start of a text for a short preview. The cut counts UTF-16 units, as the
// previews' lengths do, but never ends inside an emoji or another character
// beyond the basic plane: its half would draw as a replacement box.

/** The text's first `length` units, one fewer when the last would be half a character. */
export function textStart(text: string, length: number): string {
  const cut = text.slice(0, length);
  const last = cut.charCodeAt(cut.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut;
}
