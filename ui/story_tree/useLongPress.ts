// Long press on touch screens: opens a row's context menu when a finger rests
// on it, as a right click does with a mouse.
import { useCallback, useEffect, useRef } from 'react';

export const LONG_PRESS_DELAY_MS = 500;
export const LONG_PRESS_MOVE_TOLERANCE_PX = 10;

export interface Point {
  clientX: number;
  clientY: number;
}

export function movedBeyondTolerance(start: Point, now: Point): boolean {
  const dx = now.clientX - start.clientX;
  const dy = now.clientY - start.clientY;
  return Math.hypot(dx, dy) > LONG_PRESS_MOVE_TOLERANCE_PX;
}

export interface LongPressHandlers {
  onTouchStart: (e: React.TouchEvent) => void;
  onTouchMove: (e: React.TouchEvent) => void;
  onTouchEnd: (e: React.TouchEvent) => void;
  onTouchCancel: (e: React.TouchEvent) => void;
}

// `bind(fire)` gives the touch handlers of one row; `fire` receives the point
// where the touch started.
export function useLongPress(): (fire: (start: Point) => void) => LongPressHandlers {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const start = useRef<Point | null>(null);
  const fired = useRef(false);

  const cancel = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  useEffect(() => cancel, [cancel]);

  return useCallback(
    (fire: (start: Point) => void): LongPressHandlers => ({
      onTouchStart: (e) => {
        const touch = e.touches[0];
        if (!touch) return;
        cancel();
        fired.current = false;
        const point = { clientX: touch.clientX, clientY: touch.clientY };
        start.current = point;
        timer.current = setTimeout(() => {
          timer.current = null;
          fired.current = true;
          fire(point);
        }, LONG_PRESS_DELAY_MS);
      },
      onTouchMove: (e) => {
        const touch = e.touches[0];
        if (!touch || !start.current || timer.current === null) return;
        if (movedBeyondTolerance(start.current, touch)) cancel();
      },
      onTouchEnd: (e) => {
        cancel();
        // The menu is open: this touch must not turn into a click as well.
        if (fired.current && e.cancelable) e.preventDefault();
        fired.current = false;
      },
      onTouchCancel: () => {
        cancel();
        fired.current = false;
      },
    }),
    [cancel],
  );
}
