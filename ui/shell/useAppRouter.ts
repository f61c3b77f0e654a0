// Navigation for views: push, replace, back, refresh. A path that begins with "?"
// keeps the current path and replaces only the query (how the project page
// switches modes without leaving the project).
import { useMemo } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { leaveWhenSaved } from './waitingSaves';

export interface NavigateOptions {
  scroll?: boolean;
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
    const go = (path: string, replace: boolean) =>
      leaveWhenSaved(() => {
        if (path.startsWith('?')) {
          navigate({ pathname, search: path }, { replace });
        } else {
          navigate(path, { replace });
        }
      });
    return {
      push: (path) => go(path, false),
      replace: (path) => go(path, true),
      back: () => leaveWhenSaved(() => navigate(-1)),
      // The route lives in the address fragment, so a reload comes back to it.
      refresh: () => window.location.reload(),
      prefetch: () => {},
    };
  }, [navigate, pathname]);
}
