// The text box's rich-text editor comes in a script of its own: a board opens
// without loading it, and it arrives when the pointer first comes over the
// board (preloadTextBox) or when a box is first edited, the box's static text
// standing in meanwhile. The keys pressed in that time are held by the box
// (useEditStart) and given to the editor when it is there.
import { lazy, Suspense, useState, type ReactNode } from 'react';
import type { TextBox as TextBoxType, TextBoxProps } from './TextBox';

let loaded: typeof TextBoxType | null = null;
const loadTextBox = () =>
  import('./TextBox').then((m) => {
    loaded = m.TextBox;
    return m;
  });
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
  // A script already here is used at once, without a frame of the stand-in;
  // which of the two is chosen once, so the editor is never mounted twice.
  const [Ready] = useState(() => loaded);
  if (Ready) return <Ready {...props} />;
  return (
    <Suspense fallback={fallback}>
      <Editor {...props} />
    </Suspense>
  );
}
