// A scene's HTML cut into the top-level blocks the paginator places one by one: the
// smallest pieces a page ends between, short of cutting a block at a word.
import { bareTextParagraphs } from '../export/exportUtils';

export interface Block {
  html: string;
  sceneBreak: boolean;
  pageBreak: boolean;
}

export function escapeText(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

function parseChildren(html: string): NodeListOf<ChildNode> {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content.childNodes;
}

/**
 * Cuts one scene's HTML into top-level blocks; the first marks a scene break when
 * asked. Each block's element passes `clean` (the preview's allow-list in the page,
 * answering each element's HTML) before anything measures it; a block that comes
 * out empty is left out.
 */
export function splitSceneBlocks(
  html: string,
  sceneBreak: boolean,
  clean: (elements: Element[]) => string[] = (els) => els.map((el) => el.outerHTML),
): Block[] {
  // Page breaks, elements with text (to be cleaned) and bare text, in order.
  const parts: (Element | string | null)[] = [];
  for (const node of Array.from(parseChildren(html))) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      const el = node as Element;
      if (el.hasAttribute('data-page-break')) parts.push(null);
      else if ((el.textContent ?? '').trim() !== '') parts.push(el);
    } else if (node.nodeType === Node.TEXT_NODE) {
      for (const text of bareTextParagraphs(node.textContent ?? '')) {
        parts.push(`<p>${escapeText(text)}</p>`);
      }
    }
  }
  const elements = parts.filter((p): p is Element => p instanceof Element);
  const cleaned = clean(elements);
  const blocks: Block[] = [];
  const push = (h: string, pageBreak = false) =>
    blocks.push({ html: h, pageBreak, sceneBreak: sceneBreak && blocks.length === 0 });
  let next = 0;
  for (const part of parts) {
    if (part === null) push('', true);
    else if (typeof part === 'string') push(part);
    else {
      const h = cleaned[next++];
      if (h !== '') push(h);
    }
  }
  return blocks;
}
