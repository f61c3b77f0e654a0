// Reads a date the database stores. The program writes ISO stamps with a zone;
// column defaults write SQLite's "YYYY-MM-DD HH:MM:SS", which is UTC though it
// names no zone. A hand-edited row can hold anything: what is not a real date
// reads as none, so no view shows "Invalid Date" or an impossible day rolled
// over into the next month.

const STAMP =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/i;

/** The moment a stored stamp names, or null when it names none. */
export function readStoredDate(text: unknown): Date | null {
  if (typeof text !== 'string') return null;
  const found = STAMP.exec(text.trim());
  if (!found) return null;
  const [year, month, day, hour, minute, second] = found.slice(1, 7).map((n) => Number(n ?? 0));
  const millis = Number(((found[7] ?? '') + '000').slice(0, 3));
  const date = new Date(0);
  // setUTCFullYear, not Date.UTC: that one takes years below 100 for 19xx.
  date.setUTCFullYear(year, month - 1, day);
  date.setUTCHours(hour, minute, second, millis);
  const real =
    date.getUTCFullYear() === year &&
    date.getUTCMonth() === month - 1 &&
    date.getUTCDate() === day &&
    date.getUTCHours() === hour &&
    date.getUTCMinutes() === minute &&
    date.getUTCSeconds() === second;
  if (!real) return null;
  const zone = found[8];
  if (zone && zone.toUpperCase() !== 'Z') {
    const digits = zone.replace(':', '');
    const hours = Number(digits.slice(1, 3));
    const minutes = Number(digits.slice(3, 5));
    if (hours > 23 || minutes > 59) return null;
    const sign = digits[0] === '-' ? -1 : 1;
    date.setTime(date.getTime() - sign * (hours * 60 + minutes) * 60_000);
  }
  return date;
}
