// The page's HTML sanitiser: the platform's one, with every style attribute it
// keeps reduced to declarations that load nothing. The sanitiser itself passes a
// style through as written, and a stored style can name any address.
import createPurifier, { type DOMPurify } from 'dompurify';
import { safeInlineStyle } from './inlineStyle';

let made: DOMPurify | null = null;

// Set up at its first use: setting it up costs more than a short text's cleaning,
// and a screen that shows no stored markup (Write opening on a scene) never asks.
function sanitiser(): DOMPurify {
  if (made) return made;
  made = createPurifier(typeof window === 'undefined' ? undefined : window);
  // Without a document (a module read in Node, as the benchmarks read the layout's
  // figures) the platform gives a stand-in that sanitises nothing and takes no hook.
  if (made.isSupported)
    made.addHook('uponSanitizeAttribute', (_node, event) => {
      if (event.attrName !== 'style') return;
      event.attrValue = safeInlineStyle(event.attrValue);
      if (event.attrValue.trim() === '') event.keepAttr = false;
    });
  return made;
}

export const purifier: Pick<DOMPurify, 'sanitize'> = {
  sanitize: ((...args: Parameters<DOMPurify['sanitize']>) =>
    sanitiser().sanitize(...args)) as DOMPurify['sanitize'],
};
