// A canvas text box: the rich-text editor of a scene summary or a note body. It
// shows the stored value, edits it in place and writes it back 600 ms after the
// last change, at the end of editing, and at once for a size or placement pick.
// A scene card mounts it only while its summary is edited (SummaryView shows it
// otherwise), so a summary box starts in edit mode and ends by unmounting.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useViewport } from '@xyflow/react';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import TextAlign from '@tiptap/extension-text-align';
import Placeholder from '@tiptap/extension-placeholder';
import {
  isRichTextEmpty,
  parseRichTextContent,
  serializeRichTextContent,
  vAlignJustify,
} from './richText';
import { TextColor } from './textColorMark';
import { fitTextBoxFontSize } from './fitText';
import { ensureRichEditorStyles } from './richEditorStyles';
import { TextBoxToolbar } from './TextBoxToolbar';

export interface TextBoxProps {
  kind: 'summary' | 'note';
  /** The stored text (RichTextContent, plain text or null). */
  value: string | null;
  editing: boolean;
  /** Ends edit mode (the summary leaves it by itself; a note when deselected). */
  onEditEnd?: () => void;
  onSend: (value: string) => void;
  defaultColor: string;
  className?: string;
}

const SEND_DELAY_MS = 600;

export function TextBox({
  kind,
  value,
  editing,
  onEditEnd,
  onSend,
  defaultColor,
  className = '',
}: TextBoxProps) {
  const { zoom } = useViewport();
  const decoded = parseRichTextContent(value);
  const [fontSize, setFontSize] = useState<number | null>(decoded.fontSize);
  const [vAlign, setVAlign] = useState(decoded.vAlign);
  const [fitted, setFitted] = useState(6);
  const boxRef = useRef<HTMLDivElement>(null);
  const lastSent = useRef<string | null>(value);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const settings = useRef({ fontSize, vAlign });
  const editingRef = useRef(editing);
  useEffect(() => {
    settings.current = { fontSize, vAlign };
    editingRef.current = editing;
  });
  const placeholder = kind === 'note' ? 'Type something…' : '';
  const defaultAlignment = kind === 'note' ? 'center' : 'left';

  useEffect(() => ensureRichEditorStyles(), []);

  const editor = useEditor({
    immediatelyRender: true,
    editable: false,
    content: decoded.html || '<p></p>',
    extensions: [
      StarterKit.configure({
        heading: false,
        codeBlock: false,
        blockquote: false,
        horizontalRule: false,
        bulletList: false,
        orderedList: false,
        listItem: false,
        listKeymap: false,
        link: { openOnClick: false },
      }),
      TextAlign.configure({
        types: ['paragraph'],
        alignments: ['left', 'center', 'right', 'justify'],
        defaultAlignment,
      }),
      TextColor,
      Placeholder.configure({
        placeholder: ({ editor: e }) => (e.isEditable ? placeholder : ''),
        showOnlyWhenEditable: true,
      }),
    ],
  });

  const compute = useCallback(
    (html: string, size: number | null, align: string) =>
      kind === 'summary' && isRichTextEmpty(html)
        ? ''
        : serializeRichTextContent(html, size, align),
    [kind],
  );

  const send = useCallback(
    (next: string) => {
      if (next === lastSent.current) return;
      lastSent.current = next;
      onSend(next);
    },
    [onSend],
  );

  const flush = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    if (!editor) return;
    send(compute(editor.getHTML(), settings.current.fontSize, settings.current.vAlign));
  }, [editor, send, compute]);

  const refit = useCallback(() => {
    const box = boxRef.current;
    if (!box || settings.current.fontSize !== null || box.querySelector('.text-box__empty')) return;
    const size = fitTextBoxFontSize(box, kind === 'summary');
    if (size !== null) setFitted(size);
  }, [kind]);

  // Edits restart the send timer and refit.
  useEffect(() => {
    if (!editor) return;
    const onUpdate = () => {
      if (!editingRef.current) return;
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        send(compute(editor.getHTML(), settings.current.fontSize, settings.current.vAlign));
      }, SEND_DELAY_MS);
      refit();
    };
    editor.on('update', onUpdate);
    return () => {
      editor.off('update', onUpdate);
    };
  }, [editor, send, compute, refit]);

  // Entering and leaving edit mode; a summary box is mounted to edit.
  const wasEditing = useRef(kind === 'summary' ? false : editing);
  useEffect(() => {
    if (!editor) return;
    editor.setEditable(editing);
    if (editing && !wasEditing.current) {
      // Entered once focused: an effect undone before its frame (as when the
      // box is shown again after its script arrived) focuses on its next run.
      const frame = requestAnimationFrame(() => {
        wasEditing.current = true;
        editor.commands.focus('end');
      });
      return () => cancelAnimationFrame(frame);
    }
    if (!editing && wasEditing.current) flush();
    wasEditing.current = editing;
  }, [editor, editing, flush]);

  // A new stored value replaces the content while not editing.
  useEffect(() => {
    if (!editor || editingRef.current) return;
    const next = parseRichTextContent(value);
    lastSent.current = value;
    if (editor.getHTML() !== (next.html || '<p></p>')) {
      editor.commands.setContent(next.html || '<p></p>', { emitUpdate: false });
    }
    setFontSize(next.fontSize);
    setVAlign(next.vAlign);
  }, [editor, value]);

  // A box that goes away with a change still waiting (its card scrolled out of
  // the drawn part of the board) sends it first.
  const flushRef = useRef(flush);
  useEffect(() => {
    flushRef.current = flush;
  }, [flush]);
  useEffect(
    () => () => {
      if (timer.current) flushRef.current();
    },
    [],
  );

  useLayoutEffect(() => {
    refit();
  }, [refit, fontSize]);

  useEffect(() => {
    const box = boxRef.current;
    if (!box || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => refit());
    observer.observe(box);
    return () => observer.disconnect();
  }, [refit]);

  const chooseFontSize = (size: number | null) => {
    setFontSize(size);
    settings.current = { ...settings.current, fontSize: size };
    if (editor) send(compute(editor.getHTML(), size, settings.current.vAlign));
    if (size === null) requestAnimationFrame(() => refit());
  };
  const chooseVAlign = (align: string) => {
    setVAlign(align);
    settings.current = { ...settings.current, vAlign: align };
    if (editor) send(compute(editor.getHTML(), settings.current.fontSize, align));
  };

  // The summary box unmounts when editing ends: what was typed is sent first.
  const finishEditing = () => {
    flush();
    onEditEnd?.();
  };

  const style = {
    justifyContent: vAlignJustify(vAlign),
    fontSize: `${fontSize ?? fitted}px`,
    overflowY: fontSize !== null ? ('auto' as const) : ('hidden' as const),
  };

  return (
    <div className={`text-box ${editing ? 'is-editing nodrag nopan nowheel' : ''} ${className}`}>
      {editing && editor && (
        <TextBoxToolbar
          editor={editor}
          fontSize={fontSize}
          onFontSize={chooseFontSize}
          vAlign={vAlign}
          onVAlign={chooseVAlign}
          defaultColor={defaultColor}
          zoom={zoom}
        />
      )}
      <div
        ref={boxRef}
        className="text-box__body rich-editor"
        style={{ ...style, color: defaultColor }}
        onKeyDown={(e) => {
          if (!editing) return;
          e.stopPropagation();
          if (e.key === 'Escape' && kind === 'summary') {
            editor?.commands.blur();
            finishEditing();
          }
        }}
        onBlur={() => {
          if (kind !== 'summary' || !editing) return;
          setTimeout(() => {
            if (editor && !editor.isFocused) finishEditing();
          }, 150);
        }}
      >
        <EditorContent editor={editor} />
      </div>
    </div>
  );
}
