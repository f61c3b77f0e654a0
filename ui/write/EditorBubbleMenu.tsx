import { NodeSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/react';
import { BubbleMenu } from '@tiptap/react/menus';
import { EditorButtonGroups } from './EditorButtonGroups';
import { bubbleGroups } from './editorActions';

export function EditorBubbleMenu({ editor }: { editor: Editor }) {
  return (
    <BubbleMenu
      editor={editor}
      className="editor-bar editor-bubble"
      shouldShow={({ state }) =>
        !state.selection.empty && !(state.selection instanceof NodeSelection)
      }
      options={{
        placement: 'top',
        offset: 8,
        inline: true,
        flip: { fallbackPlacements: ['bottom', 'top-start', 'bottom-start'] },
      }}
    >
      <EditorButtonGroups editor={editor} groups={bubbleGroups} />
    </BubbleMenu>
  );
}
