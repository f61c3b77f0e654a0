import type { Editor } from '@tiptap/react';
import { EditorButtonGroups } from './EditorButtonGroups';
import { toolbarGroups } from './editorActions';

export function EditorToolbar({ editor }: { editor: Editor | null }) {
  if (!editor) return <div className="editor-bar editor-toolbar" role="toolbar" />;
  return (
    <div className="editor-bar editor-toolbar" role="toolbar" aria-label="Formatting">
      <EditorButtonGroups editor={editor} groups={toolbarGroups} />
    </div>
  );
}
