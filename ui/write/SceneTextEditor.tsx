// The rich-text surface of a scene. The host owns the text: every edit goes up
// through onUpdate (or, for a host that reads the text itself, onEdit), and a new
// `content` from the host (a load or a restore) replaces the document without
// being reported back as an edit.
import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import { sceneExtensions } from './sceneExtensions';

// The bubble menu's code (its floating placement) is not needed before the text
// shows, and registering its plugin rebuilds the editor's state: both wait until
// the text has been drawn once.
const EditorBubbleMenu = lazy(() =>
  import('./EditorBubbleMenu').then((m) => ({ default: m.EditorBubbleMenu })),
);

export interface SceneTextEditorProps {
  content: string;
  writingMode: boolean;
  onUpdate: (html: string) => void;
  /**
   * When given, takes the place of onUpdate: each edit is reported without its
   * HTML, which the host reads from the editor when it needs it. Writing out a
   * long scene costs more than the key that changed it.
   */
  onEdit?: () => void;
  editorRef?: (editor: Editor | null) => void;
}

export function SceneTextEditor({
  content,
  writingMode,
  onUpdate,
  onEdit,
  editorRef,
}: SceneTextEditorProps) {
  const ownChange = useRef(false);
  const onUpdateRef = useRef(onUpdate);
  const onEditRef = useRef(onEdit);
  useEffect(() => {
    onUpdateRef.current = onUpdate;
    onEditRef.current = onEdit;
  }, [onUpdate, onEdit]);

  // Options stay the same objects from render to render, so the editor is not
  // reconfigured on every keystroke; later texts arrive through the effect below.
  const [extensions] = useState(sceneExtensions);
  const [initialContent] = useState(content);
  const editor = useEditor({
    extensions,
    content: initialContent,
    immediatelyRender: false,
    onUpdate: ({ editor: current }) => {
      ownChange.current = true;
      if (onEditRef.current) onEditRef.current();
      else onUpdateRef.current(current.getHTML());
    },
  });

  useEffect(() => {
    if (!editor) return;
    editorRef?.(editor);
    return () => editorRef?.(null);
    // The host's callback is read when the editor appears and goes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor]);

  // The host's text the editor last took or reported: the text it was made from
  // needs no comparison (writing out a long scene costs as much as showing it).
  const hostContent = useRef(initialContent);
  useEffect(() => {
    if (ownChange.current) {
      ownChange.current = false;
      hostContent.current = content;
      return;
    }
    if (content === hostContent.current) return;
    if (editor && !editor.isDestroyed) {
      hostContent.current = content;
      // Out of the undo history: the text was read again after another mode changed
      // it (a split, a merge), and an undo brought back the words it had moved away.
      if (editor.getHTML() !== content)
        editor
          .chain()
          .setMeta('addToHistory', false)
          .setContent(content, { emitUpdate: false })
          .run();
    }
  }, [content, editor]);

  const [menuWanted, setMenuWanted] = useState(false);
  useEffect(() => {
    if (!editor) return;
    // A frame, then a task: the frame's drawing of the text goes first.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => setMenuWanted(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [editor]);

  return (
    <div className={writingMode ? 'scene-editor scene-editor--focus' : 'scene-editor'}>
      <EditorContent editor={editor} className="scene-editor__content" />
      {editor && menuWanted && (
        <Suspense fallback={null}>
          <EditorBubbleMenu editor={editor} />
        </Suspense>
      )}
    </div>
  );
}
