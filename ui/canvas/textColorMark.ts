// A text colour mark written as <span style="color: …">, the one inline style the
// canvas text boxes keep besides the editor's own marks.
import { Mark } from '@tiptap/core';
import { isCssColour } from '../shell/cssColour';

const colourOrNull = (value: unknown): string | null => (isCssColour(value) ? value : null);

export const TextColor = Mark.create({
  name: 'textColor',
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (element: HTMLElement) => colourOrNull(element.style.color),
        renderHTML: (attributes: { color?: string | null }) => {
          const color = colourOrNull(attributes.color);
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
