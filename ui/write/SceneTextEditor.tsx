// The rich-text surface of a scene. The host owns the text: every edit goes up
// through onUpdate, and a new `content` from the host (a load or a restore)
// replaces the document without being reported back as an edit.
import { useEffect, useRef } from 'react';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import { EditorBubbleMenu } from './EditorBubbleMenu';
import { sceneExtensions } from './sceneExtensions';

export interface SceneTextEditorProps {
  content: string;
  writingMode: boolean;
  onUpdate: (html: string) => void;
  editorRef?: (editor: Editor | null) => void;
}

export function SceneTextEditor({
  content,
  writingMode,
  onUpdate,
  editorRef,
}: SceneTextEditorProps) {
  const ownChange = useRef(false);
  const onUpdateRef = useRef(onUpdate);
  useEffect(() => {
    onUpdateRef.current = onUpdate;
  }, [onUpdate]);

  const editor = useEditor({
    extensions: sceneExtensions(),
    content,
    immediatelyRender: false,
    onUpdate: ({ editor: current }) => {
      ownChange.current = true;
      onUpdateRef.current(current.getHTML());
    },
  });

  useEffect(() => {
    if (!editor) return;
    editorRef?.(editor);
    return () => editorRef?.(null);
    // The host's callback is read when the editor appears and goes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor]);

  useEffect(() => {
    if (ownChange.current) {
      ownChange.current = false;
      return;
    }
    if (editor && !editor.isDestroyed && editor.getHTML() !== content) {
      editor.commands.setContent(content, { emitUpdate: false });
    }
  }, [content, editor]);

  return (
    <div className={writingMode ? 'scene-editor scene-editor--focus' : 'scene-editor'}>
      <EditorContent editor={editor} className="scene-editor__content" />
      {editor && <EditorBubbleMenu editor={editor} />}
    </div>
  );
}
