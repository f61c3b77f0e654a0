// The allow-list every piece of scene or matter HTML passes before the page shows
// it or measures it: no script, no event handler, no foreign data attribute, and no
// style that loads anything.
import { purifier } from '../shell/purifier';

const ALLOWED_TAGS = [
  ...'p br span strong b em i u s del sub sup mark small h1 h2 h3 h4 h5 h6 ul ol li blockquote pre code hr div table thead tbody tr th td img a'.split(
    ' ',
  ),
  ...'svg path line circle polygon polyline rect text g defs use symbol'.split(' '),
];
const ALLOWED_ATTR = [
  ...'class style id src alt width height href target rel colspan rowspan data-type data-indent'.split(
    ' ',
  ),
  ...'viewBox xmlns fill stroke stroke-width stroke-linecap stroke-linejoin stroke-dasharray opacity d points x y x1 y1 x2 y2 cx cy r rx ry text-anchor font-size font-family letter-spacing transform'.split(
    ' ',
  ),
];

const CONFIG = {
  ALLOWED_TAGS,
  ALLOWED_ATTR,
  ALLOW_DATA_ATTR: false,
  // Separator artwork arrives as data: images.
  ADD_DATA_URI_TAGS: ['img'],
};

export function sanitizeHtml(html: string): string {
  return purifier.sanitize(html, CONFIG);
}

// The allow-list's plain HTML: an element of only these parses the same inside a
// <div> as at the top of a body, so a scene's elements can be cleaned in one pass.
const PLAIN_TAGS = new Set(
  'p br span strong b em i u s del sub sup mark small h1 h2 h3 h4 h5 h6 ul ol li blockquote code hr div img a'.split(
    ' ',
  ),
);

const isPlain = (el: Element) =>
  PLAIN_TAGS.has(el.localName) &&
  Array.from(el.querySelectorAll('*')).every((d) => PLAIN_TAGS.has(d.localName));

/**
 * Each element's HTML as `sanitizeHtml` gives it. The sanitiser's set-up costs
 * more than a paragraph's cleaning, so plain elements are cleaned together, each
 * in a <div> of its own; any other element is cleaned by itself.
 */
export function sanitizeElements(elements: Element[]): string[] {
  if (elements.length > 1 && elements.every(isPlain)) {
    const wrapped = elements.map((el) => `<div>${el.outerHTML}</div>`).join('');
    const fragment = purifier.sanitize(wrapped, { ...CONFIG, RETURN_DOM_FRAGMENT: true });
    const cleaned = Array.from(fragment?.childNodes ?? []);
    if (cleaned.length === elements.length && cleaned.every((n) => n.nodeName === 'DIV')) {
      return cleaned.map((div) => (div as Element).innerHTML);
    }
  }
  return elements.map((el) => sanitizeHtml(el.outerHTML));
}
