// The scene text editor's extensions, in the order the editor is assembled.
import type { AnyExtension } from '@tiptap/core';
import Highlight from '@tiptap/extension-highlight';
import TextAlign from '@tiptap/extension-text-align';
import { CharacterCount, Placeholder } from '@tiptap/extensions';
import StarterKit from '@tiptap/starter-kit';
import { CalloutBox, Footnote, PageBreak } from './sceneNodes';
import { Typography } from './typography';

export const scenePlaceholder = 'Start writing your scene...';

export function sceneExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({ heading: { levels: [1, 2, 3] } }),
    Placeholder.configure({ placeholder: scenePlaceholder }),
    CharacterCount.configure({ limit: null }),
    Typography,
    Highlight.configure({ multicolor: true }),
    TextAlign.configure({ types: ['heading', 'paragraph'] }),
    PageBreak,
    Footnote,
    CalloutBox,
  ];
}
