// Colour and icon rules of the scene card: a colour per character id, a colour
// per mood word and a sun or moon per time of day.
export const CHARACTER_COLORS = ['#C17F3E', '#7B5EA7', '#4A9E6E', '#3A7CA5', '#B5A030', '#C15E5E'];

export function characterColor(id: string): string {
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (Math.imul(h, 31) + id.charCodeAt(i)) | 0;
  // |h| of the smallest 32-bit value does not fit in 32 bits; doubles hold it.
  return CHARACTER_COLORS[Math.abs(h) % CHARACTER_COLORS.length];
}

/** Matches any of the words, each whole, in any case; built once for every card to use. */
function anyWord(words: string[]): RegExp {
  return new RegExp(`\\b(?:${words.join('|')})\\b`, 'i');
}

const MOODS: [RegExp, string][] = [
  [anyWord(['tense', 'suspenseful', 'urgent', 'anxious', 'intense']), '#E85D5D'],
  [anyWord(['calm', 'peaceful', 'serene', 'tranquil', 'quiet']), '#3A7CA5'],
  [anyWord(['mysterious', 'eerie', 'dark', 'ominous', 'haunting']), '#7B5EA7'],
  [anyWord(['joyful', 'cheerful', 'hopeful', 'playful', 'happy', 'warm']), '#C17F3E'],
  [anyWord(['sad', 'melancholic', 'somber', 'mournful', 'bittersweet']), '#8B7355'],
  [anyWord(['romantic', 'passionate', 'intimate', 'tender']), '#C15E5E'],
];
const DAY = anyWord(['dawn', 'morning', 'midday', 'afternoon', 'day', 'sunrise']);
const NIGHT = anyWord(['evening', 'night', 'dusk', 'midnight', 'twilight', 'sunset']);

export function moodColor(mood: string | null | undefined): string {
  if (mood) for (const [words, color] of MOODS) if (words.test(mood)) return color;
  return '#B8A99A';
}

export function timeOfDayIcon(time: string | null | undefined): 'sun' | 'moon' | null {
  if (!time) return null;
  if (DAY.test(time)) return 'sun';
  if (NIGHT.test(time)) return 'moon';
  return null;
}

/** The perspective badge: "i/n", n counting the scene itself. */
export function perspectiveBadge(perspectiveIds: string[], activeId: string | null): string {
  const n = perspectiveIds.length + 1;
  const k = activeId ? perspectiveIds.indexOf(activeId) : -1;
  return `${k >= 0 ? k + 2 : 1}/${n}`;
}

/** The perspective shown after this one: the first, the next, then the scene itself. */
export function nextPerspective(perspectiveIds: string[], activeId: string | null): string | null {
  if (perspectiveIds.length === 0) return activeId;
  if (!activeId) return perspectiveIds[0];
  const k = perspectiveIds.indexOf(activeId);
  return k >= 0 && k + 1 < perspectiveIds.length ? perspectiveIds[k + 1] : null;
}
