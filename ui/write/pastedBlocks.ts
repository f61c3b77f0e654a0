// Pasted HTML made fit for the scene text before the editor reads it. The editor
// has no table, and its reader takes elements it does not know as inline text, so
// the cells of a pasted table, a term and its description or a summary and what
// follows it would run together into one word where no blank stood between them.
// Each table row becomes one paragraph with its cells an em space apart (a blank
// to every word counter, kept as it is when the text is read back), and the other
// elements that a page shows as blocks become blocks the editor reads as such.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';

export const CELL_SEPARATOR = '\u2003';

// Shown as blocks by a browser, yet read inline by the editor.
const READ_INLINE_BLOCKS = 'dt, summary, legend, details, main, nav, center';

// Inside a cell these end a line: they give way to a blank.
const CELL_BREAKS =
  'p, div, h1, h2, h3, h4, h5, h6, li, ul, ol, dl, dt, dd, blockquote, pre, br, hr, section, article, header, footer, aside, figure, figcaption, address';

/** A cell's content as inline nodes, its line ends turned into blanks. */
function cellContent(cell: Element): Node[] {
  const copy = cell.cloneNode(true) as Element;
  for (const inner of Array.from(copy.querySelectorAll(CELL_BREAKS))) {
    const blank = inner.ownerDocument.createTextNode(' ');
    if (inner.nodeName === 'BR' || inner.nodeName === 'HR') {
      inner.replaceWith(blank);
    } else {
      inner.after(blank);
      inner.replaceWith(...Array.from(inner.childNodes));
    }
  }
  copy.normalize();
  // Blanks at a cell's ends would stand beside the separator; an empty cell adds nothing.
  const first = copy.firstChild;
  if (first?.nodeType === Node.TEXT_NODE) first.textContent = first.textContent!.trimStart();
  const last = copy.lastChild;
  if (last?.nodeType === Node.TEXT_NODE) last.textContent = last.textContent!.trimEnd();
  return (copy.textContent ?? '').trim() === '' ? [] : Array.from(copy.childNodes);
}

/** One paragraph per row, in the order the table shows them. */
function tableAsParagraphs(table: HTMLTableElement): Node[] {
  const doc = table.ownerDocument;
  const paragraphs: Node[] = [];
  const line = (parts: Node[][]) => {
    const filled = parts.filter((part) => part.length > 0);
    if (filled.length === 0) return;
    const p = doc.createElement('p');
    filled.forEach((part, i) => {
      if (i > 0) p.append(doc.createTextNode(CELL_SEPARATOR));
      p.append(...part);
    });
    paragraphs.push(p);
  };
  if (table.caption) line([cellContent(table.caption)]);
  for (const row of Array.from(table.rows)) line(Array.from(row.cells).map(cellContent));
  return paragraphs;
}

export function transformPastedBlocks(html: string): string {
  if (!/<(table|dt|summary|legend|details|main|nav|center)\b/i.test(html)) return html;
  const doc = new DOMParser().parseFromString(html, 'text/html');
  // Innermost first, so a table inside a cell is already text when its cell is read.
  const tables = Array.from(doc.body.querySelectorAll('table')).reverse();
  for (const table of tables) table.replaceWith(...tableAsParagraphs(table));
  for (const element of Array.from(doc.body.querySelectorAll(READ_INLINE_BLOCKS))) {
    const block = doc.createElement('div');
    block.append(...Array.from(element.childNodes));
    element.replaceWith(block);
  }
  return doc.body.innerHTML;
}

export const PastedBlocks = Extension.create({
  name: 'pastedBlocks',
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('pastedBlocks'),
        props: { transformPastedHTML: transformPastedBlocks },
      }),
    ];
  },
});
