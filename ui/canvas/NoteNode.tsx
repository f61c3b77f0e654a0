// A sticky note: rich text edited in place while selected, a colour bar, and its
// edits announced as "vesprel:note-update" window events.
import { Handle, NodeResizer, Position, useViewport, type NodeProps } from '@xyflow/react';
import { useState } from 'react';
import type { Note } from '../shell/records';
import { useCanvasNodeActions } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { NOTE_COLORS, NOTE_PALETTE, notePalette } from './nodeStyles';
import { LazyTextBox } from './LazyTextBox';
import { NoteShadow } from './NoteShadow';
import { SummaryView } from './SummaryView';
import { useEditStart, useReopenAfterRename } from './useEditStart';

export const NOTE_UPDATE_EVENT = 'vesprel:note-update';

function announce(detail: Record<string, unknown>) {
  window.dispatchEvent(new CustomEvent(NOTE_UPDATE_EVENT, { detail }));
}

export function NoteNode({ data, selected }: NodeProps<CanvasNode>) {
  const note = data.entity as Note;
  const palette = notePalette(note.color);
  const { zoom } = useViewport();
  const actions = useCanvasNodeActions();
  const [editing, setEditing] = useState(false);
  const edit = useEditStart(editing);
  useReopenAfterRename(`note:${note.id}`, edit.begin, () => setEditing(true));
  const scale = 1 / (zoom || 1);

  // Deselecting the note ends its edit mode. The click that begins editing a
  // note that is not selected also selects it, but the board reports that a
  // render later: only a change of selection counts.
  const [wasSelected, setWasSelected] = useState(selected);
  if (selected !== wasSelected) {
    setWasSelected(selected);
    if (!selected) setEditing(false);
  }

  // The editor is mounted only while the note is edited; otherwise its text is
  // drawn as static markup, as the editor would show it.
  const noteView = (
    <SummaryView value={note.content} emptyLine="" color={palette.text} align="center" />
  );

  return (
    <div
      className="note-node"
      data-testid={`note-${note.id}`}
      style={{ color: palette.text }}
      onDoubleClick={(e) => e.stopPropagation()}
    >
      <div className="note-node__paper">
        <NoteShadow selected={selected} accent={palette.accent} fill={palette.background} />
        <div
          className="note-node__sheet"
          style={{
            background: palette.background,
            backgroundImage: `repeating-linear-gradient(to bottom, transparent 0 19px, ${palette.accent}09 19px 20px)`,
            backgroundPosition: '0 32px',
          }}
        />
      </div>
      {selected && (
        <NodeResizer
          minWidth={140}
          minHeight={100}
          handleStyle={{
            width: 6,
            height: 6,
            background: palette.accent,
            opacity: 0.5,
            border: 'none',
          }}
          lineStyle={{ display: 'none' }}
          onResizeStart={() => actions.onUndoCapture()}
        />
      )}
      <Handle type="target" position={Position.Left} className="note-node__handle" />
      <Handle type="source" position={Position.Right} className="note-node__handle" />
      <span
        className="note-node__tape"
        style={{ background: palette.tape, borderBottomColor: palette.fold }}
      />
      <svg
        className="note-node__fold"
        width="14"
        height="14"
        viewBox="0 0 14 14"
        aria-hidden="true"
      >
        <polygon points="0,0 14,14 0,14" fill={palette.fold} />
        <polygon points="0,0 14,0 14,14" fill={palette.background} opacity="0.5" />
      </svg>
      <div
        {...edit.catcher}
        className={`note-node__body${editing ? ' nokey' : ''}`}
        onClick={(e) => {
          // A click in the margin around the text only selects the note, so
          // the key can still delete it.
          if (editing || !(e.target as Element).closest('.text-box')) return;
          edit.begin({ x: e.clientX, y: e.clientY });
          setEditing(true);
        }}
      >
        {editing ? (
          <LazyTextBox
            kind="note"
            value={note.content}
            onSend={(content) => announce({ noteId: note.id, content })}
            boxKey={`note:${note.id}`}
            defaultColor={palette.text}
            fallback={noteView}
            start={edit.start}
          />
        ) : (
          noteView
        )}
      </div>
      {selected && (
        <div
          className="note-node__colors nodrag"
          style={{ bottom: -28 * scale, transform: `translate(-50%, 100%) scale(${scale})` }}
        >
          {NOTE_COLORS.map((name) => (
            <button
              key={name}
              type="button"
              title={name}
              className={`note-node__color${name === note.color ? ' is-current' : ''}`}
              style={{
                background: NOTE_PALETTE[name].background,
                borderColor: NOTE_PALETTE[name].accent,
                boxShadow:
                  name === note.color
                    ? `0 0 0 2px white, 0 0 0 3px ${NOTE_PALETTE[name].accent}`
                    : undefined,
              }}
              onClick={(e) => {
                e.stopPropagation();
                announce({ noteId: note.id, color: name });
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
}
