import { NodeSelection, type Selection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/react';
import { BubbleMenu } from '@tiptap/react/menus';
import { EditorButtonGroups } from './EditorButtonGroups';
import { bubbleGroups } from './editorActions';

/** Over selected text only: not for an empty selection or a whole selected node. */
export function bubbleShows(selection: Selection): boolean {
  return !selection.empty && !(selection instanceof NodeSelection);
}

export function EditorBubbleMenu({ editor }: { editor: Editor }) {
  return (
    <BubbleMenu
      editor={editor}
      className="editor-bar editor-bubble"
      shouldShow={({ state }) => bubbleShows(state.selection)}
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
