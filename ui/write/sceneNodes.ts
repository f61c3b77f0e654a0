// The scene text's own nodes: a page break, a footnote marker and a callout box.
// Their written forms are read by the paginator and the exporters, so the element
// names, attributes and their order below are part of the stored format.
import { Node, mergeAttributes } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { readCssColour } from '../shell/cssColour';
import {
  CALLOUT_BACKGROUND,
  CALLOUT_BORDER,
  calloutStyle,
  newFootnoteId,
  readBorderRadius,
} from './sceneHtml';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    pageBreak: { setPageBreak: () => ReturnType };
    footnote: { insertFootnote: (options: { text: string }) => ReturnType };
    calloutBox: { setCalloutBox: () => ReturnType; toggleCalloutBox: () => ReturnType };
  }
}

export const PageBreak = Node.create({
  name: 'pageBreak',
  group: 'block',
  atom: true,
  selectable: true,
  draggable: true,
  // Above the hard break, which binds the same keys.
  priority: 1000,
  parseHTML() {
    return [{ tag: 'div[data-page-break]' }];
  },
  renderHTML() {
    return ['div', { 'data-page-break': 'true', class: 'page-break-node' }, ['span', 'Page Break']];
  },
  addCommands() {
    return {
      setPageBreak:
        () =>
        ({ tr, dispatch }) => {
          if (!dispatch) return true;
          const from = tr.selection.from;
          const mark = tr.mapping.maps.length;
          tr.replaceSelectionWith(this.type.create(), false);
          // Writing goes on after the break, not over it.
          const low = tr.mapping.slice(mark).map(from, -1);
          let after = -1;
          tr.doc.nodesBetween(low, Math.min(tr.doc.content.size, low + 3), (node, pos) => {
            if (after < 0 && node.type === this.type) after = pos + node.nodeSize;
            return after < 0;
          });
          if (after < 0) return true;
          if (!tr.doc.resolve(after).nodeAfter?.isTextblock) {
            tr.insert(after, tr.doc.type.schema.nodes.paragraph.create());
          }
          tr.setSelection(TextSelection.create(tr.doc, after + 1)).scrollIntoView();
          return true;
        },
    };
  },
  addKeyboardShortcuts() {
    return { 'Mod-Enter': () => this.editor.commands.setPageBreak() };
  },
});

export const Footnote = Node.create({
  name: 'footnote',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return {
      footnoteId: {
        default: null,
        parseHTML: (el) => el.getAttribute('data-footnote-id'),
        renderHTML: (attrs) =>
          attrs.footnoteId == null ? {} : { 'data-footnote-id': String(attrs.footnoteId) },
      },
      footnoteText: {
        default: '',
        parseHTML: (el) => el.getAttribute('data-footnote-text') ?? '',
        renderHTML: (attrs) => ({ 'data-footnote-text': String(attrs.footnoteText ?? '') }),
      },
    };
  },
  parseHTML() {
    return [{ tag: 'sup[data-footnote-id]' }];
  },
  renderHTML({ HTMLAttributes }) {
    return ['sup', mergeAttributes(HTMLAttributes, { class: 'footnote-marker' })];
  },
  renderText() {
    return ' ';
  },
  addCommands() {
    return {
      insertFootnote:
        ({ text }) =>
        ({ commands }) =>
          commands.insertContent({
            type: this.name,
            attrs: { footnoteId: newFootnoteId(Date.now(), Math.random()), footnoteText: text },
          }),
    };
  },
});

export const CalloutBox = Node.create({
  name: 'calloutBox',
  group: 'block',
  content: 'block+',
  defining: true,
  addAttributes() {
    return {
      borderColor: {
        default: CALLOUT_BORDER,
        parseHTML: (el) => readCssColour(el.getAttribute('data-border-color'), CALLOUT_BORDER),
        renderHTML: (attrs) => ({ 'data-border-color': attrs.borderColor }),
      },
      backgroundColor: {
        default: CALLOUT_BACKGROUND,
        parseHTML: (el) =>
          readCssColour(el.getAttribute('data-background-color'), CALLOUT_BACKGROUND),
        renderHTML: (attrs) => ({ 'data-background-color': attrs.backgroundColor }),
      },
      borderRadius: {
        default: 4,
        parseHTML: (el) => readBorderRadius(el.getAttribute('data-border-radius')),
        renderHTML: (attrs) => ({ 'data-border-radius': String(attrs.borderRadius) }),
      },
    };
  },
  parseHTML() {
    return [{ tag: 'div[data-callout]' }];
  },
  renderHTML({ node, HTMLAttributes }) {
    const { borderColor, backgroundColor, borderRadius } = node.attrs as {
      borderColor: string;
      backgroundColor: string;
      borderRadius: number;
    };
    const attributes: Record<string, string> = mergeAttributes(HTMLAttributes, {
      'data-callout': 'true',
      class: 'callout-box',
      style: calloutStyle(borderColor, backgroundColor, borderRadius),
    });
    // Built by hand: the editor's own serialiser sets a style through the CSS object
    // model, which rewrites the stored colours (#2D2A26 as rgb(45, 42, 38)).
    const dom = document.createElement('div');
    for (const [name, value] of Object.entries(attributes)) dom.setAttribute(name, value);
    return { dom, contentDOM: dom };
  },
  addCommands() {
    return {
      setCalloutBox:
        () =>
        ({ commands }) =>
          commands.wrapIn(this.name),
      toggleCalloutBox:
        () =>
        ({ commands }) =>
          commands.toggleWrap(this.name),
    };
  },
});
