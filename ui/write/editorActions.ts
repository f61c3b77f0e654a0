// The formatting buttons shared by the toolbar and the bubble menu: what each
// does and when it shows as active.
import type { Editor } from '@tiptap/react';
import { askForText } from '../shell/askForText';

export interface EditorAction {
  label: string;
  face: string;
  faceClass?: string;
  run: (editor: Editor) => void;
  isActive: (editor: Editor) => boolean;
}

const never = () => false;

const chain = (editor: Editor) => editor.chain().focus();

export const bold: EditorAction = {
  label: 'Bold',
  face: 'B',
  faceClass: 'face-bold',
  run: (e) => chain(e).toggleBold().run(),
  isActive: (e) => e.isActive('bold'),
};
export const italic: EditorAction = {
  label: 'Italic',
  face: 'I',
  faceClass: 'face-italic',
  run: (e) => chain(e).toggleItalic().run(),
  isActive: (e) => e.isActive('italic'),
};
export const underline: EditorAction = {
  label: 'Underline',
  face: 'U',
  faceClass: 'face-underline',
  run: (e) => chain(e).toggleUnderline().run(),
  isActive: (e) => e.isActive('underline'),
};
export const strike: EditorAction = {
  label: 'Strikethrough',
  face: 'S',
  faceClass: 'face-strike',
  run: (e) => chain(e).toggleStrike().run(),
  isActive: (e) => e.isActive('strike'),
};
const heading = (level: 1 | 2 | 3): EditorAction => ({
  label: `Heading ${level}`,
  face: `H${level}`,
  run: (e) => chain(e).toggleHeading({ level }).run(),
  isActive: (e) => e.isActive('heading', { level }),
});
const align = (side: 'left' | 'center' | 'right', name: string, face: string): EditorAction => ({
  label: `Align ${name}`,
  face,
  run: (e) => chain(e).setTextAlign(side).run(),
  isActive: (e) => e.isActive({ textAlign: side }),
});
export const alignLeft = align('left', 'Left', '≡L');
export const alignCenter = align('center', 'Center', '≡C');
export const alignRight = align('right', 'Right', '≡R');
export const highlight: EditorAction = {
  label: 'Highlight',
  face: '✦',
  run: (e) => chain(e).toggleHighlight().run(),
  isActive: (e) => e.isActive('highlight'),
};

/** Groups of the full toolbar, divided by a thin line. */
export const toolbarGroups: EditorAction[][] = [
  [bold, italic, underline, strike],
  [heading(1), heading(2), heading(3)],
  [
    {
      label: 'Bullet List',
      face: '•',
      run: (e) => chain(e).toggleBulletList().run(),
      isActive: (e) => e.isActive('bulletList'),
    },
    {
      label: 'Ordered List',
      face: '1.',
      run: (e) => chain(e).toggleOrderedList().run(),
      isActive: (e) => e.isActive('orderedList'),
    },
    {
      label: 'Blockquote',
      face: '❝',
      run: (e) => chain(e).toggleBlockquote().run(),
      isActive: (e) => e.isActive('blockquote'),
    },
  ],
  [alignLeft, alignCenter, alignRight],
  [
    highlight,
    {
      label: 'Clear Formatting',
      face: '⌀',
      run: (e) => chain(e).clearNodes().unsetAllMarks().run(),
      isActive: never,
    },
  ],
  [
    {
      label: 'Page Break (⌘↵)',
      face: '⏎',
      run: (e) => chain(e).setPageBreak().run(),
      isActive: never,
    },
  ],
  [
    {
      label: 'Footnote',
      face: 'fn',
      run: (e) => {
        // The dialog takes the focus, and the editor keeps its selection for the
        // marker. Focusing the editor first would take the focus back from the
        // dialog a frame later (the editor focuses late), and the footnote's
        // text would go into the scene. A cancelled dialog gives the focus back
        // to the field the author was typing in.
        const before = document.activeElement;
        const fromField = before instanceof HTMLElement && before !== document.body;
        const elsewhere = fromField && !e.view.dom.contains(before) ? before : null;
        void askForText('Footnote', 'Footnote text:').then((text) => {
          if (e.isDestroyed) return;
          if (text) chain(e).insertFootnote({ text }).run();
          else if (elsewhere?.isConnected) elsewhere.focus({ preventScroll: true });
          else e.commands.focus();
        });
      },
      isActive: never,
    },
    {
      label: 'Callout Box',
      face: '☐',
      run: (e) => chain(e).toggleCalloutBox().run(),
      isActive: (e) => e.isActive('calloutBox'),
    },
  ],
];

export const bubbleGroups: EditorAction[][] = [
  [bold, italic, underline, strike],
  [alignLeft, alignCenter, alignRight],
  [highlight],
];
