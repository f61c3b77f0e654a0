// The text of a scene's stored summary, for showing read-only. The canvas
// stores summaries as a JSON object holding editor HTML; older or template
// summaries are plain text. Only text comes out: the HTML is parsed into an
// inert document and never inserted into the page.

function htmlToText(html: string): string {
  const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
  const lines: string[] = [];
  const paragraphs = doc.body.querySelectorAll('p');
  const blocks = paragraphs.length > 0 ? Array.from(paragraphs) : [doc.body];
  for (const block of blocks) {
    block.querySelectorAll('br').forEach((br) => br.replaceWith('\n'));
    lines.push(block.textContent ?? '');
  }
  return lines.join('\n').trim();
}

export function summaryText(stored: string | null | undefined): string {
  if (!stored) return '';
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return stored;
  }
  if (typeof value === 'object' && value !== null && !Array.isArray(value) && 'html' in value) {
    const html = (value as { html: unknown }).html;
    return typeof html === 'string' ? htmlToText(html) : '';
  }
  return stored;
}
