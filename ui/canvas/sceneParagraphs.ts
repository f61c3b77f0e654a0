// Where a scene's text may be cut in two, by the rule the native split uses: a
// "\n\n" outside every element, or the point between two neighbouring top-level
// block elements (only white space between them). Pieces of white space only are
// dropped, and an element is never cut, so the index of a split point offered
// here names the same boundary on both sides.

const BLANK_LINE = '\n\n';
export const BLOCK_TAGS: ReadonlySet<string> = new Set([
  'address',
  'article',
  'aside',
  'blockquote',
  'details',
  'dialog',
  'div',
  'dl',
  'fieldset',
  'figcaption',
  'figure',
  'footer',
  'form',
  'h1',
  'h2',
  'h3',
  'h4',
  'h5',
  'h6',
  'header',
  'hgroup',
  'hr',
  'li',
  'main',
  'nav',
  'ol',
  'p',
  'pre',
  'section',
  'table',
  'ul',
]);
const VOID_TAGS = new Set([
  'area',
  'base',
  'br',
  'col',
  'embed',
  'hr',
  'img',
  'input',
  'link',
  'meta',
  'param',
  'source',
  'track',
  'wbr',
]);
// Unicode White_Space, as the native side counts it.
const WHITE_SPACE = /[\t\n\v\f\r \u0085\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000]/;
const NOT_WHITE_SPACE =
  /[^\t\n\v\f\r \u0085\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000]/;

interface Tag {
  end: number;
  /** Lower case; empty for a comment or declaration. */
  name: string;
  closing: boolean;
  selfClosing: boolean;
}

function readTag(s: string, at: number): Tag | null {
  if (s.startsWith('<!--', at)) {
    const close = s.indexOf('-->', at + 4);
    return { end: close < 0 ? s.length : close + 3, name: '', closing: false, selfClosing: false };
  }
  let i = at + 1;
  if (s[i] === '!' || s[i] === '?') {
    const close = s.indexOf('>', i);
    return { end: close < 0 ? s.length : close + 1, name: '', closing: false, selfClosing: false };
  }
  const closing = s[i] === '/';
  if (closing) i++;
  if (i >= s.length || !/[A-Za-z]/.test(s[i])) return null;
  let name = '';
  while (i < s.length && /[A-Za-z0-9-]/.test(s[i])) name += s[i++].toLowerCase();
  let quote = '';
  for (; i < s.length; i++) {
    const ch = s[i];
    if (quote) {
      if (ch === quote) quote = '';
    } else if (ch === '"' || ch === "'") {
      quote = ch;
    } else if (ch === '>') {
      return { end: i + 1, name, closing, selfClosing: s[i - 1] === '/' };
    }
  }
  return { end: s.length, name, closing, selfClosing: false };
}

export function sceneParagraphs(content: string | null | undefined): string[] {
  const s = content ?? '';
  const cuts: { begin: number; end: number }[] = [];
  let depth = 0;
  let lastBlockEnd = -1;
  let i = 0;
  while (i < s.length) {
    if (depth === 0 && s.startsWith(BLANK_LINE, i)) {
      cuts.push({ begin: i, end: i + BLANK_LINE.length });
      i += BLANK_LINE.length;
      lastBlockEnd = -1;
      continue;
    }
    const tag = s[i] === '<' ? readTag(s, i) : null;
    if (!tag) {
      // Text between two blocks makes them no longer neighbours.
      if (depth === 0 && !WHITE_SPACE.test(s[i])) lastBlockEnd = -1;
      i++;
      continue;
    }
    if (tag.name !== '') {
      const isVoid = VOID_TAGS.has(tag.name) || tag.selfClosing;
      const isBlock = BLOCK_TAGS.has(tag.name);
      if (tag.closing) {
        if (depth > 0) depth--;
        if (depth === 0) lastBlockEnd = isBlock ? tag.end : -1;
      } else {
        if (depth === 0) {
          if (isBlock && lastBlockEnd >= 0) cuts.push({ begin: lastBlockEnd, end: lastBlockEnd });
          if (isVoid) lastBlockEnd = isBlock ? tag.end : -1;
        }
        if (!isVoid) depth++;
      }
    }
    i = tag.end;
  }

  const out: string[] = [];
  let start = 0;
  for (const cut of [...cuts, { begin: s.length, end: s.length }]) {
    const text = s.slice(start, cut.begin);
    if (NOT_WHITE_SPACE.test(text)) out.push(text);
    start = cut.end;
  }
  return out;
}
