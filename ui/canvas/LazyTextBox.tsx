// The text box's rich-text editor comes in a script of its own: a board opens
// without loading it, and it arrives when the pointer first comes over the
// board (preloadTextBox) or when a box is first edited, the box's static text
// standing in meanwhile.
import { lazy, Suspense, type ReactNode } from 'react';
import type { TextBoxProps } from './TextBox';

const loadTextBox = () => import('./TextBox');
const Editor = lazy(() => loadTextBox().then((m) => ({ default: m.TextBox })));

let preloading = false;

/** Fetches the editor's script ahead of the first edit (once). */
export function preloadTextBox(): void {
  if (preloading) return;
  preloading = true;
  loadTextBox().catch(() => {
    // A failed fetch is tried again by the first edit, or the next preload.
    preloading = false;
  });
}

export function LazyTextBox({ fallback, ...props }: TextBoxProps & { fallback: ReactNode }) {
  return (
    <Suspense fallback={fallback}>
      <Editor {...props} />
    </Suspense>
  );
}
