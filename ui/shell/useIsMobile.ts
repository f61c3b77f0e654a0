// Whether the window is narrower than the breakpoint (768 px by default): the
// views' narrow layouts follow it. Clear on the first showing, then follows the
// media query.
import { useEffect, useState } from 'react';
import { narrowBreakpoint } from '../assets/theme';

export function useIsMobile(breakpoint: number = narrowBreakpoint): boolean {
  const [isMobile, setIsMobile] = useState(false);
  useEffect(() => {
    const query = window.matchMedia(`(max-width: ${breakpoint - 1}px)`);
    const follow = () => setIsMobile(query.matches);
    follow();
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [breakpoint]);
  return isMobile;
}
