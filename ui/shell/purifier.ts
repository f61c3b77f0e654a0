// The page's HTML sanitiser: the platform's one, with every style attribute it
// keeps reduced to declarations that load nothing. The sanitiser itself passes a
// style through as written, and a stored style can name any address.
import createPurifier from 'dompurify';
import { safeInlineStyle } from './inlineStyle';

export const purifier = createPurifier(typeof window === 'undefined' ? undefined : window);

// Without a document (a module read in Node, as the benchmarks read the layout's
// figures) the platform gives a stand-in that sanitises nothing and takes no hook.
if (purifier.isSupported)
  purifier.addHook('uponSanitizeAttribute', (_node, event) => {
    if (event.attrName !== 'style') return;
    event.attrValue = safeInlineStyle(event.attrValue);
    if (event.attrValue.trim() === '') event.keepAttr = false;
  });
