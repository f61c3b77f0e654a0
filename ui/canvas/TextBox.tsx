// A canvas text box being edited: the rich-text editor of a scene summary or a
// note body. It edits the stored value in place and writes it back 600 ms after
// the last change, at the end of editing, and at once for a size or placement
// pick. A card or note mounts it only while the author edits (SummaryView shows
// the text otherwise), so a box starts in edit mode and ends by unmounting.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useViewport } from '@xyflow/react';
import { EditorContent, useEditor, type Content, type Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import type { Transaction } from '@tiptap/pm/state';
import { ReplaceStep } from '@tiptap/pm/transform';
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
import { frameTask, type FrameTask } from './frameTask';
import { ensureRichEditorStyles } from './richEditorStyles';
import { TextBoxToolbar } from './TextBoxToolbar';
import { placeCaret, replayKeys } from './heldKeys';
import type { EditStart } from './useEditStart';
import { registerOpenBox, reopenedBox } from './recordRenames';
import { addTypedText } from '../shell/waitingSaves';
import { TabStaysInText } from '../write/tabStaysInText';

export interface TextBoxProps {
  kind: 'summary' | 'note';
  /** The stored text (RichTextContent, plain text or null) when editing began. */
  value: string | null;
  /** A summary box asks to be closed (Escape, or focus gone); a note is deselected instead. */
  onEditEnd?: () => void;
  onSend: (value: string) => void;
  defaultColor: string;
  className?: string;
  /** The gesture that began editing, with the keys its box held since. */
  start?: EditStart | null;
  /** "<kind>:<record id>": the box stays open when its record is renamed. */
  boxKey?: string;
}

const SEND_DELAY_MS = 600;

// The editor library destroys an editor that its component did not take up in
// time and hands the component a new one on the next render; until then the
// old one answers nothing (its schema is gone), so it is never called.
function usable(editor: Editor | null): editor is Editor {
  return !!editor && !editor.isDestroyed;
}

export function TextBox({
  kind,
  value,
  onEditEnd,
  onSend,
  defaultColor,
  className = '',
  start = null,
  boxKey,
}: TextBoxProps) {
  const { zoom } = useViewport();
  // What is stored while the box is open (the author's own sends) is not read
  // back into it: the box starts from the value it was opened with.
  const [decoded] = useState(() => parseRichTextContent(value));
  const [fontSize, setFontSize] = useState<number | null>(decoded.fontSize);
  const [vAlign, setVAlign] = useState(decoded.vAlign);
  const [fitted, setFitted] = useState(6);
  const fittedRef = useRef<number | undefined>(undefined);
  const boxRef = useRef<HTMLDivElement>(null);
  const lastSent = useRef<string | null>(value);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const settings = useRef({ fontSize, vAlign });
  useEffect(() => {
    settings.current = { fontSize, vAlign };
  });
  const placeholder = kind === 'note' ? 'Type something…' : '';
  const defaultAlignment = kind === 'note' ? 'center' : 'left';

  useEffect(() => ensureRichEditorStyles(), []);

  // A box drawn anew for its renamed record takes up where the old one was.
  const [reopened] = useState(() => (boxKey ? reopenedBox(boxKey) : null));

  const editor = useEditor({
    immediatelyRender: true,
    editable: true,
    content: (reopened?.content as Content | null | undefined) ?? (decoded.html || '<p></p>'),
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
      // Tab took the focus to the buttons behind (a note's colour, a card's
      // Add scene), where a Space pressed them, and a Backspace typed on went
      // to the board and deleted the card or note.
      TabStaysInText,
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
    if (!usable(editor)) return;
    send(compute(editor.getHTML(), settings.current.fontSize, settings.current.vAlign));
  }, [editor, send, compute]);

  // The box's size at the last fit, and whether its text has only had letters
  // and lines put in since: it can only have grown, so no larger size fits.
  const lastFit = useRef<{ width: number; height: number } | null>(null);
  const onlyInserted = useRef(false);
  const refit = useCallback(() => {
    const box = boxRef.current;
    if (!box || settings.current.fontSize !== null) return;
    const size = fitTextBoxFontSize(box, kind === 'summary', fittedRef.current);
    if (size === null) return;
    fittedRef.current = size;
    lastFit.current = { width: box.clientWidth, height: box.clientHeight };
    onlyInserted.current = true;
    setFitted(size);
  }, [kind]);
  // The fit lays the box out several times, and changes the size of the text it
  // then paints again in full. A note of a fixed size whose grown text still
  // fits keeps its size without one (a card's summary grows with its text).
  const refitAfterEdits = useCallback(() => {
    const box = boxRef.current;
    const last = lastFit.current;
    const stillFits =
      kind === 'note' &&
      onlyInserted.current &&
      !!box &&
      !!last &&
      box.clientWidth === last.width &&
      box.clientHeight === last.height &&
      box.scrollHeight <= box.clientHeight + 2;
    if (!stillFits) refit();
  }, [kind, refit]);
  // Keys come faster than frames.
  const fitSoon = useRef<FrameTask | null>(null);
  useEffect(() => {
    const task = frameTask(refitAfterEdits);
    fitSoon.current = task;
    return () => task.cancel();
  }, [refitAfterEdits]);

  const flushRef = useRef(flush);
  useEffect(() => {
    flushRef.current = flush;
  }, [flush]);

  // Edits restart the send timer and ask for a fit. The board draws the box
  // anew whenever it likes; that must not drop a fit asked for.
  useEffect(() => {
    if (!usable(editor)) return;
    const onUpdate = ({ transaction }: { transaction: Transaction }) => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => flushRef.current(), SEND_DELAY_MS);
      onlyInserted.current &&= transaction.steps.every(
        (step) => step instanceof ReplaceStep && step.from === step.to,
      );
      if (settings.current.fontSize === null) fitSoon.current?.request();
    };
    editor.on('update', onUpdate);
    return () => {
      editor.off('update', onUpdate);
    };
  }, [editor]);

  // Once the box is on the screen the caret goes where editing began (or to
  // the end), the keys held since are applied, and the editor takes the focus
  // unless the author went elsewhere meanwhile. An editor that was replaced
  // before its frame leaves it to the next one.
  const startRef = useRef(start);
  const endRef = useRef<() => void>(() => {});
  useEffect(() => {
    if (!usable(editor)) return;
    const frame = requestAnimationFrame(() => {
      if (!usable(editor)) return;
      const { keys, focused } = startRef.current?.release() ?? { keys: [], focused: true };
      const { view } = editor;
      placeCaret(view, startRef.current?.point ?? null);
      const at = reopened?.selection;
      if (at && at.to <= view.state.doc.content.size) editor.commands.setTextSelection(at);
      const escaped = replayKeys(view, keys);
      if (focused && !escaped) view.focus();
      if ((escaped || !focused) && kind === 'summary') endRef.current();
    });
    return () => cancelAnimationFrame(frame);
  }, [editor, kind, reopened]);

  // A box that goes away with a change still waiting (edit mode ended, or its
  // card scrolled out of the drawn part of the board) sends it first, and so
  // does every flush of typed text: the window's close, and a mode switch or
  // anything else that reads the record next.
  useEffect(() => {
    const removeTaker = addTypedText(() => {
      if (timer.current) flushRef.current();
    });
    return () => {
      removeTaker();
      if (timer.current) flushRef.current();
    };
  }, []);

  // Open on a record whose id may change: see recordRenames.
  useEffect(() => {
    if (!boxKey || !usable(editor)) return;
    return registerOpenBox(boxKey, {
      flush: () => flushRef.current(),
      selection: () =>
        usable(editor)
          ? { from: editor.state.selection.from, to: editor.state.selection.to }
          : null,
      content: () => (usable(editor) ? editor.getJSON() : null),
    });
  }, [boxKey, editor]);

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
    if (usable(editor)) send(compute(editor.getHTML(), size, settings.current.vAlign));
    onlyInserted.current = false;
    if (size === null) fitSoon.current?.request();
  };
  const chooseVAlign = (align: string) => {
    setVAlign(align);
    settings.current = { ...settings.current, vAlign: align };
    if (usable(editor)) send(compute(editor.getHTML(), settings.current.fontSize, align));
  };

  // The summary box unmounts when editing ends: what was typed is sent first.
  const finishEditing = () => {
    flush();
    onEditEnd?.();
  };
  useEffect(() => {
    endRef.current = finishEditing;
  });

  const style = {
    justifyContent: vAlignJustify(vAlign),
    fontSize: `${fontSize ?? fitted}px`,
    overflowY: fontSize !== null ? ('auto' as const) : ('hidden' as const),
  };

  return (
    <div className={`text-box nodrag nopan nowheel ${className}`}>
      {usable(editor) && (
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
          e.stopPropagation();
          if (e.key === 'Escape' && kind === 'summary') {
            if (usable(editor)) editor.commands.blur();
            finishEditing();
          }
        }}
        onBlur={() => {
          if (kind !== 'summary') return;
          setTimeout(() => {
            if (usable(editor) && !editor.isFocused) finishEditing();
          }, 150);
        }}
      >
        <EditorContent editor={editor} />
      </div>
    </div>
  );
}
