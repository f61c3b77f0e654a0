import { Fragment } from 'react';
import { useEditorState, type Editor } from '@tiptap/react';
import type { EditorAction } from './editorActions';

/** Buttons that act on mouse-down, so the text keeps its selection. */
export function EditorButtonGroups({
  editor,
  groups,
}: {
  editor: Editor;
  groups: EditorAction[][];
}) {
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) =>
      groups.map((group) => group.map((action) => action.isActive(current)).join()).join('|'),
  });
  const flags = active.split('|').map((group) => group.split(',').map((v) => v === 'true'));
  return (
    <>
      {groups.map((group, g) => (
        <Fragment key={g}>
          {g > 0 && <span className="editor-bar__divider" aria-hidden="true" />}
          {group.map((action, a) => (
            <button
              key={action.label}
              type="button"
              className={flags[g]?.[a] ? 'editor-bar__button is-active' : 'editor-bar__button'}
              title={action.label}
              aria-label={action.label}
              aria-pressed={flags[g]?.[a] ?? false}
              onMouseDown={(event) => {
                event.preventDefault();
                action.run(editor);
              }}
            >
              <span className={action.faceClass}>{action.face}</span>
            </button>
          ))}
        </Fragment>
      ))}
    </>
  );
}
