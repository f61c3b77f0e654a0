// Facing-page arithmetic of the print preview: page 1 stands alone on the right,
// then every spread starts at an even page.

export function spreadStart(page: number): number {
  if (page <= 1) return 1;
  return page % 2 === 0 ? page : page - 1;
}

export function spreadPages(
  start: number,
  total: number,
): { left: number | null; right: number | null } {
  if (start === 1) return { left: null, right: total >= 1 ? 1 : null };
  return { left: start, right: start + 1 <= total ? start + 1 : null };
}

export function previousSpread(start: number): number {
  if (start === 1) return 1;
  if (start === 2) return 1;
  return start - 2;
}

export function nextSpread(start: number): number {
  return start === 1 ? 2 : start + 2;
}

export function canGoNext(start: number, total: number): boolean {
  return start === 1 ? total > 1 : start + 2 <= total;
}

export function clampPage(page: number, total: number): number {
  return Math.min(Math.max(1, page), Math.max(1, total));
}

export function spreadLabel(start: number, total: number): string {
  const { left, right } = spreadPages(start, total);
  return left !== null && right !== null ? `${left}–${right}` : String(left ?? right ?? start);
}

export function fitScale(
  areaWidth: number,
  areaHeight: number,
  pageW: number,
  pageH: number,
): number {
  return Math.max(0.2, Math.min((areaWidth - 48) / (2 * pageW + 4), (areaHeight - 120) / pageH, 1));
}
