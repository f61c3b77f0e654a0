// Automatic font size of a text box: the largest size from 6 to 72 px at which
// the content still fits the box's height, found by bisection.
export const FIT_MIN = 6;
export const FIT_MAX = 72;

/**
 * Fits `box` and answers the size, or null when the box has no height yet. With
 * `fixFlex` the box is taken out of flexible sizing while measuring (scene
 * card); otherwise its overflow is hidden (note).
 */
export function fitTextBoxFontSize(box: HTMLElement, fixFlex: boolean): number | null {
  box.style.fontSize = `${FIT_MIN}px`;
  const h = box.clientHeight;
  if (h <= 0) return null;
  const saved = { height: box.style.height, flex: box.style.flex, overflow: box.style.overflow };
  box.style.height = `${h}px`;
  if (fixFlex) box.style.flex = 'none';
  else box.style.overflow = 'hidden';
  let low = FIT_MIN;
  let high = FIT_MAX;
  let best = FIT_MIN;
  while (low <= high) {
    const mid = Math.round((low + high) / 2);
    box.style.fontSize = `${mid}px`;
    if (box.scrollHeight <= h + 2) {
      best = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  box.style.height = saved.height;
  box.style.flex = saved.flex;
  box.style.overflow = saved.overflow;
  box.style.fontSize = `${best}px`;
  return best;
}
