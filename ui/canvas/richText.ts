// The stored form of a canvas text box (a scene summary or a note body): the JSON
// text of {html, fontSize, vAlign}. Anything else stored there is plain text.
export interface RichTextValue {
  html: string;
  fontSize: number | null;
  vAlign: string;
}

function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

function plainTextToHtml(text: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? '<p><br></p>' : `<p>${escapeHtml(line)}</p>`))
    .join('');
}

export function parseRichTextContent(stored: string | null | undefined): RichTextValue {
  if (stored === null || stored === undefined || stored === '') {
    return { html: '', fontSize: null, vAlign: 'center' };
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    parsed = undefined;
  }
  if (parsed && typeof parsed === 'object' && !Array.isArray(parsed) && 'html' in parsed) {
    const value = parsed as { html?: unknown; fontSize?: unknown; vAlign?: unknown };
    return {
      html: typeof value.html === 'string' ? value.html : value.html ? String(value.html) : '',
      fontSize: typeof value.fontSize === 'number' ? value.fontSize : null,
      vAlign: typeof value.vAlign === 'string' && value.vAlign !== '' ? value.vAlign : 'center',
    };
  }
  return { html: plainTextToHtml(stored), fontSize: null, vAlign: 'center' };
}

export function serializeRichTextContent(
  html: string,
  fontSize: number | null,
  vAlign: string,
): string {
  return JSON.stringify({ html, fontSize, vAlign });
}

export function isRichTextEmpty(html: string | null | undefined): boolean {
  if (!html) return true;
  return html.replace(/<[^>]*>/g, '').trim() === '';
}

/** The flex placement of a box's paragraphs; an unknown value sits at the top. */
export function vAlignJustify(vAlign: string): 'flex-start' | 'center' | 'flex-end' {
  if (vAlign === 'center') return 'center';
  if (vAlign === 'bottom') return 'flex-end';
  return 'flex-start';
}
