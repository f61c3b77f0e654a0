// A text colour mark written as <span style="color: …">, the one inline style the
// canvas text boxes keep besides the editor's own marks.
import { Mark } from '@tiptap/core';
import { isCssColour, readCssColour } from '../shell/cssColour';

export const TextColor = Mark.create({
  name: 'textColor',
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (element: HTMLElement) => readCssColour(element.style.color, null),
        renderHTML: (attributes: { color?: string | null }) => {
          const color = readCssColour(attributes.color, null);
          return color ? { style: `color: ${color}` } : {};
        },
      },
    };
  },
  parseHTML() {
    return [
      {
        tag: 'span',
        getAttrs: (element: HTMLElement | string) =>
          typeof element !== 'string' && isCssColour(element.style.color) ? {} : false,
      },
    ];
  },
  renderHTML({ HTMLAttributes }) {
    return ['span', HTMLAttributes, 0];
  },
});
