// The style attribute of stored HTML as the page lets it through: each declaration
// is kept only when it can load nothing. Outside quoted text its value holds plain
// words, numbers, hex colours and the colour functions; a declaration whose
// property names a colour must hold a colour by the page's own test. A style that
// loses nothing is answered as written.
import { isCssColour } from './cssColour';

const PROPERTY = /^-?[a-z][a-z0-9-]*$/;
const QUOTED = /"(?:[^"\\\n]|\\[^\n])*"|'(?:[^'\\\n]|\\[^\n])*'/g;
const PLAIN = /^[a-z0-9\s#.,%+\-/()]*$/i;
const FUNCTION_NAMES = new Set(['rgb', 'rgba', 'hsl', 'hsla']);
const COLOUR_KEYWORDS = new Set(['inherit', 'initial', 'unset', 'currentcolor']);

/** The declarations of a style text, split at semicolons outside quotes and brackets. */
function declarations(style: string): string[] {
  const parts: string[] = [];
  let quote = '';
  let depth = 0;
  let start = 0;
  for (let i = 0; i < style.length; i += 1) {
    const c = style[i];
    if (quote) {
      if (c === '\\') i += 1;
      else if (c === quote) quote = '';
    } else if (c === '"' || c === "'") quote = c;
    else if (c === '(') depth += 1;
    else if (c === ')') depth = Math.max(0, depth - 1);
    else if (c === ';' && depth === 0) {
      parts.push(style.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(style.slice(start));
  return parts;
}

function plainValue(value: string): boolean {
  const outside = value.replace(QUOTED, '""');
  if (!PLAIN.test(outside.replaceAll('""', ''))) return false;
  let depth = 0;
  for (const match of outside.matchAll(/([a-z0-9_-]*)([()])/gi)) {
    if (match[2] === ')') {
      depth -= 1;
      if (depth < 0) return false;
    } else {
      if (!FUNCTION_NAMES.has(match[1].toLowerCase())) return false;
      depth += 1;
    }
  }
  return depth === 0;
}

function safeDeclaration(text: string): boolean {
  const colon = text.indexOf(':');
  if (colon < 0) return false;
  const property = text.slice(0, colon).trim().toLowerCase();
  const value = text.slice(colon + 1).trim();
  if (!PROPERTY.test(property) || value === '') return false;
  if (property.endsWith('color')) {
    return COLOUR_KEYWORDS.has(value.toLowerCase()) || isCssColour(value);
  }
  return plainValue(value);
}

export function safeInlineStyle(style: string): string {
  const parts = declarations(style);
  const kept = parts.filter((part) => part.trim() === '' || safeDeclaration(part));
  if (kept.length === parts.length) return style;
  return kept
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join('; ');
}
