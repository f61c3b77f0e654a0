// How the settings panel reads its number fields: a decimal (or whole) number,
// with the field's fallback for an empty or unreadable input, or 0.
export function parseLayoutNumber(input: string, fallback: number, whole = false): number {
  // A whole number is read as the field reads it, so "1e1" is ten, then cut.
  const value = whole
    ? Math.trunc(Number(input.trim() === '' ? Number.NaN : input))
    : Number.parseFloat(input);
  if (!Number.isFinite(value) || value === 0) return fallback;
  return value;
}

/** The chapter's override with one flag changed (the entry is kept when all are off). */
export function withOverrideFlag(
  overrides: Record<string, Record<string, boolean>>,
  chapterId: string,
  flag: string,
  on: boolean,
): Record<string, Record<string, boolean>> {
  return { ...overrides, [chapterId]: { ...(overrides[chapterId] ?? {}), [flag]: on } };
}
