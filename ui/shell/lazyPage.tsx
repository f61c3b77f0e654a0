// A page of the route table kept in a chunk of its own, so an address that opens
// another page neither fetches nor compiles it before that page shows.
import { lazy, useState, type ComponentType } from 'react';

export interface LazyPage {
  Page: ComponentType;
  /** Starts fetching the page's code; settles once it is in or has failed. */
  load(): Promise<void>;
}

export function lazyPage(load: () => Promise<ComponentType>): LazyPage {
  let loaded: ComponentType | null = null;
  let loading: Promise<ComponentType> | null = null;
  const start = () => (loading ??= load().then((page) => (loaded = page)));
  const Lazy = lazy(() => start().then((page) => ({ default: page })));
  function Page() {
    // A lazy page suspends on its first drawing even when its code is in; one
    // whose code is in is drawn as itself. Chosen once, as a page drawn first
    // through the lazy one would be drawn afresh if it changed.
    const [Shown] = useState(() => loaded ?? Lazy);
    return <Shown />;
  }
  return {
    Page,
    load: () =>
      start().then(
        () => undefined,
        () => undefined,
      ),
  };
}
