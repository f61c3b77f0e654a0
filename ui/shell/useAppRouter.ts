// Navigation for views: push, replace, back, refresh. A path that begins with "?"
// keeps the current path and replaces only the query (how the project page
// switches modes without leaving the project).
import { useMemo } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { leaveWhenSaved } from './waitingSaves';

export interface NavigateOptions {
  scroll?: boolean;
  /** Told when the move is not made (a waiting change could not be stored). */
  onStay?: () => void;
}

export interface AppRouter {
  push(path: string, options?: NavigateOptions): void;
  replace(path: string, options?: NavigateOptions): void;
  back(): void;
  refresh(): void;
  prefetch(...args: unknown[]): void;
}

export function useAppRouter(): AppRouter {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  return useMemo(() => {
    // Every move, to another page or another mode, waits for the words typed here.
    const go = (path: string, replace: boolean, options?: NavigateOptions) =>
      leaveWhenSaved(() => {
        if (path.startsWith('?')) {
          navigate({ pathname, search: path }, { replace });
        } else {
          navigate(path, { replace });
        }
      }, options?.onStay);
    return {
      push: (path, options) => go(path, false, options),
      replace: (path, options) => go(path, true, options),
      back: () => leaveWhenSaved(() => navigate(-1)),
      // The route lives in the address fragment, so a reload comes back to it.
      refresh: () => window.location.reload(),
      prefetch: () => {},
    };
  }, [navigate, pathname]);
}
