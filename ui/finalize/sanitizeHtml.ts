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

export function sanitizeHtml(html: string): string {
  return purifier.sanitize(html, {
    ALLOWED_TAGS,
    ALLOWED_ATTR,
    ALLOW_DATA_ATTR: false,
    // Separator artwork arrives as data: images.
    ADD_DATA_URI_TAGS: ['img'],
  });
}
