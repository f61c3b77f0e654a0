// The stored form of a text box (a scene summary): JSON {html, fontSize,
// vAlign}, or older plain text shown as paragraphs.

export interface RichTextContent {
  html: string;
  fontSize: number | null;
  vAlign: string;
}

function escapeText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function plainTextAsHtml(text: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? '<p><br></p>' : `<p>${escapeText(line)}</p>`))
    .join('');
}

export function parseRichTextContent(stored: string | null | undefined): RichTextContent {
  if (!stored) return { html: '', fontSize: null, vAlign: 'center' };
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    value = undefined;
  }
  if (typeof value === 'object' && value !== null && !Array.isArray(value) && 'html' in value) {
    const record = value as { html?: unknown; fontSize?: unknown; vAlign?: unknown };
    return {
      html: typeof record.html === 'string' ? record.html : '',
      fontSize: typeof record.fontSize === 'number' ? record.fontSize : null,
      vAlign: typeof record.vAlign === 'string' && record.vAlign !== '' ? record.vAlign : 'center',
    };
  }
  return { html: plainTextAsHtml(stored), fontSize: null, vAlign: 'center' };
}
