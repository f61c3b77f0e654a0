// A board that opens on hundreds of cards would build them all in one task and
// hold the page for seconds. So the cards that mount in one task draw in full up
// to a few dozen; the others show their bare frame and draw in turn, a batch per
// frame within a time budget, each batch's layout in its own frame. A board of a
// few cards draws at once, as before.
import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';

// Drawn in full within the task that mounts them.
const AT_ONCE = 40;
// Cards are drawn in small batches until a frame has spent this long on them.
const FRAME_BUDGET_MS = 40;
const BATCH = 8;

let claimed = 0;
let counting = false;
const waiting = new Set<() => void>();
let frameAsked = false;

/** Whether a card mounting now may draw in full at once. */
function claimTurn(): boolean {
  if (!counting) {
    counting = true;
    claimed = 0;
    // The count is of one task: the next one starts afresh.
    setTimeout(() => (counting = false), 0);
  }
  if (waiting.size > 0 || claimed >= AT_ONCE) return false;
  claimed++;
  return true;
}

function askFrame(): void {
  if (frameAsked) return;
  frameAsked = true;
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(drawBatches);
  else setTimeout(drawBatches, 16);
}

function drawBatches(): void {
  frameAsked = false;
  const start = performance.now();
  while (waiting.size > 0 && performance.now() - start < FRAME_BUDGET_MS) {
    const batch = [...waiting].slice(0, BATCH);
    for (const wake of batch) waiting.delete(wake);
    flushSync(() => batch.forEach((wake) => wake()));
  }
  if (waiting.size > 0) askFrame();
}

/** True once the card may draw in full; its bare frame stands in until then. */
export function useDrawTurn(): boolean {
  const [drawn, setDrawn] = useState(claimTurn);
  useEffect(() => {
    if (drawn) return;
    const wake = () => setDrawn(true);
    waiting.add(wake);
    askFrame();
    return () => {
      waiting.delete(wake);
    };
  }, [drawn]);
  return drawn;
}
