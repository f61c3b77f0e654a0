// The scene text editor's extensions, in the order the editor is assembled.
import { getStyleProperty, type AnyExtension } from '@tiptap/core';
import Highlight from '@tiptap/extension-highlight';
import TextAlign from '@tiptap/extension-text-align';
import { CharacterCount, Placeholder } from '@tiptap/extensions';
import StarterKit from '@tiptap/starter-kit';
import { isCssColour, readCssColour } from '../shell/cssColour';
import { PastedBlocks } from './pastedBlocks';
import { CalloutBox, Footnote, PageBreak } from './sceneNodes';
import { TabStaysInText } from './tabStaysInText';
import { Typography } from './typography';

export const scenePlaceholder = 'Start writing your scene...';

// A highlight's colour comes from stored or pasted text and is written into its
// style, so only a colour is kept; anything else leaves a bare highlight. The
// colour's own text is preferred over the platform's rgb() form of it.

export const SceneHighlight = Highlight.extend({
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (element: HTMLElement) =>
          [
            element.getAttribute('data-color'),
            getStyleProperty(element, 'background-color'),
            element.style.backgroundColor,
          ].find(isCssColour) ?? null,
        renderHTML: (attributes: { color?: string | null }) => {
          const color = readCssColour(attributes.color, null);
          return color
            ? { 'data-color': color, style: `background-color: ${color}; color: inherit` }
            : {};
        },
      },
    };
  },
});

export function sceneExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({ heading: { levels: [1, 2, 3] } }),
    Placeholder.configure({ placeholder: scenePlaceholder }),
    CharacterCount.configure({ limit: null }),
    Typography,
    SceneHighlight.configure({ multicolor: true }),
    TextAlign.configure({ types: ['heading', 'paragraph'] }),
    PageBreak,
    Footnote,
    CalloutBox,
    PastedBlocks,
    TabStaysInText,
  ];
}
