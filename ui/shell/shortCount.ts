// The short form of a count, shared by every view that abbreviates one.

/**
 * `n` in thousands or millions with one decimal and that unit's letter, or null below a
 * thousand (the caller writes those in full). A count whose thousands round up to 1000.0
 * (999,950 and on) is written in millions: "1000.0k" reads as a misprint of "1.0M".
 */
export function shortUnits(n: number, thousand: string, million: string): string | null {
  if (!(n >= 1_000)) return null;
  const thousands = (n / 1_000).toFixed(1);
  if (Number(thousands) < 1_000) return `${thousands}${thousand}`;
  return `${(n / 1_000_000).toFixed(1)}${million}`;
}
