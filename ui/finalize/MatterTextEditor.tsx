// The modal rich-text editor of one matter page's text.
import { useEffect, useRef, useState } from 'react';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import Placeholder from '@tiptap/extension-placeholder';
import TextAlign from '@tiptap/extension-text-align';
import { TabStaysInText } from '../write/tabStaysInText';
import { countPlainWords, wordCountLabel } from './matterDialogs';

export interface MatterTextEditorProps {
  open: boolean;
  onClose: () => void;
  title: string;
  subtitle?: string;
  value: string;
  onChange: (html: string) => void;
  placeholder?: string;
}

interface ToolbarButton {
  label: string;
  face: string;
  run: (e: Editor) => void;
  active?: (e: Editor) => boolean;
}

const MATTER_TOOLBAR: ToolbarButton[][] = [
  [
    {
      label: 'Bold',
      face: 'B',
      run: (e) => e.chain().focus().toggleBold().run(),
      active: (e) => e.isActive('bold'),
    },
    {
      label: 'Italic',
      face: 'I',
      run: (e) => e.chain().focus().toggleItalic().run(),
      active: (e) => e.isActive('italic'),
    },
    {
      label: 'Underline',
      face: 'U',
      run: (e) => e.chain().focus().toggleUnderline().run(),
      active: (e) => e.isActive('underline'),
    },
    {
      label: 'Strikethrough',
      face: 'S',
      run: (e) => e.chain().focus().toggleStrike().run(),
      active: (e) => e.isActive('strike'),
    },
  ],
  [
    {
      label: 'Heading 2',
      face: 'H2',
      run: (e) => e.chain().focus().toggleHeading({ level: 2 }).run(),
      active: (e) => e.isActive('heading', { level: 2 }),
    },
    {
      label: 'Heading 3',
      face: 'H3',
      run: (e) => e.chain().focus().toggleHeading({ level: 3 }).run(),
      active: (e) => e.isActive('heading', { level: 3 }),
    },
  ],
  [
    {
      label: 'Bullet List',
      face: '•',
      run: (e) => e.chain().focus().toggleBulletList().run(),
      active: (e) => e.isActive('bulletList'),
    },
    {
      label: 'Ordered List',
      face: '1.',
      run: (e) => e.chain().focus().toggleOrderedList().run(),
      active: (e) => e.isActive('orderedList'),
    },
    {
      label: 'Blockquote',
      face: '❝',
      run: (e) => e.chain().focus().toggleBlockquote().run(),
      active: (e) => e.isActive('blockquote'),
    },
  ],
  [
    { label: 'Align Left', face: '≡L', run: (e) => e.chain().focus().setTextAlign('left').run() },
    {
      label: 'Align Center',
      face: '≡C',
      run: (e) => e.chain().focus().setTextAlign('center').run(),
    },
    { label: 'Align Right', face: '≡R', run: (e) => e.chain().focus().setTextAlign('right').run() },
  ],
  [
    {
      label: 'Clear Formatting',
      face: '⌀',
      run: (e) => e.chain().focus().clearNodes().unsetAllMarks().run(),
    },
  ],
];

export function MatterTextEditor({
  open,
  onClose,
  title,
  subtitle,
  value,
  onChange,
  placeholder,
}: MatterTextEditorProps) {
  const pending = useRef(value);
  const [words, setWords] = useState(0);
  const [, setTick] = useState(0);
  const editor = useEditor({
    extensions: [
      StarterKit.configure({ heading: { levels: [1, 2, 3] } }),
      Placeholder.configure({ placeholder: placeholder || 'Start writing...' }),
      TextAlign.configure({ types: ['heading', 'paragraph'] }),
      TabStaysInText,
    ],
    content: value || '',
    onUpdate: ({ editor: e }) => {
      pending.current = e.getHTML();
      setWords(countPlainWords(e.getText()));
    },
    onSelectionUpdate: () => setTick((t) => t + 1),
  });

  useEffect(() => {
    // The editor library may destroy an editor it handed out and give a new one
    // on the next render; a destroyed one has no schema left to parse with.
    if (!open || !editor || editor.isDestroyed) return;
    editor.commands.setContent(value || '', { emitUpdate: false });
    pending.current = value;
    // The caret goes into the text at once: a moment later, the first keys typed
    // after the click that opened the dialog had gone to the button behind it.
    // An author already writing here keeps the caret where the keys put it.
    if (!editor.isFocused) {
      editor.commands.focus('end');
      editor.view.focus();
    }
    const timer = setTimeout(() => {
      if (!editor.isDestroyed) setWords(countPlainWords(editor.getText()));
    }, 50);
    return () => clearTimeout(timer);
  }, [open, value, editor]);

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, onClose]);

  if (!open) return null;
  return (
    <div className="matter-editor__backdrop" onClick={onClose}>
      <div
        className="matter-editor"
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onClick={(e) => e.stopPropagation()}
      >
        <header className="matter-editor__head">
          <div>
            <h2>{title}</h2>
            {subtitle && <p>{subtitle}</p>}
          </div>
          <div className="matter-editor__actions">
            <button type="button" onClick={onClose}>
              Cancel
            </button>
            <button
              type="button"
              className="matter-editor__save"
              onClick={() => {
                onChange(pending.current);
                onClose();
              }}
            >
              Save
            </button>
          </div>
        </header>
        <div className="matter-editor__toolbar" role="toolbar">
          {MATTER_TOOLBAR.map((group, g) => (
            <span key={g} className="matter-editor__group">
              {group.map((b) => (
                <button
                  type="button"
                  key={b.label}
                  title={b.label}
                  aria-label={b.label}
                  aria-pressed={editor && b.active ? b.active(editor) : undefined}
                  onMouseDown={(e) => {
                    e.preventDefault();
                    if (editor) b.run(editor);
                  }}
                >
                  {b.face}
                </button>
              ))}
            </span>
          ))}
        </div>
        <div className="matter-editor__body">
          <EditorContent editor={editor} />
        </div>
        <footer className="matter-editor__foot">
          <span>{wordCountLabel(words)}</span>
          <span>Press Escape to cancel</span>
        </footer>
      </div>
    </div>
  );
}
