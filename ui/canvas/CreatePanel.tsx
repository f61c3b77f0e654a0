// The "Create" sidebar panel: a book, chapter or scene by name, or a new character or place.
import { useEffect, useRef, useState } from 'react';
import type { CanvasData } from '../shell/records';
import { bySequence, pickType, START, type CreateKind, type CreateState } from './searchModel';
import './canvasPanels.css';

export interface CreatePanelProps {
  data: Pick<CanvasData, 'books' | 'chapters'>;
  onCreateEntity: (kind: CreateKind, name: string, parentId?: string) => void;
  onOpenCharacterModal: () => void;
  onOpenPlaceModal: () => void;
}

const NOUN: Record<CreateKind, string> = { books: 'book', chapters: 'chapter', scenes: 'scene' };

function Entry({
  icon,
  label,
  arrow,
  onClick,
}: {
  icon: string;
  label: string;
  arrow?: boolean;
  onClick: () => void;
}) {
  return (
    <button type="button" className="vc-create-entry" onClick={onClick}>
      <img
        src={`/icons/vesprel-icon-${icon}.svg`}
        width={16}
        height={16}
        alt=""
        aria-hidden="true"
      />
      <span className="vc-create-label">{label}</span>
      {arrow && (
        <span className="vc-create-arrow" aria-hidden="true">
          ›
        </span>
      )}
    </button>
  );
}

function InlineCreate({
  kind,
  onAdd,
  onCancel,
}: {
  kind: CreateKind;
  onAdd: (name: string) => void;
  onCancel: () => void;
}) {
  const [name, setName] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  const add = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    onAdd(trimmed);
    setName('');
    // Also after a click on "Add" (disabled now, so the keyboard would fall to
    // the board): the next name is typed into the field.
    input.current?.focus();
  };
  return (
    <>
      <div className="vc-create-heading">New {NOUN[kind]}</div>
      <div className="vc-create-row">
        <input
          ref={input}
          className="vc-panel-input"
          placeholder="Name..."
          value={name}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') add();
            else if (e.key === 'Escape') {
              // The field's own Escape goes back one step; the panel stays open.
              e.stopPropagation();
              onCancel();
            }
          }}
        />
        <button type="button" className="vc-create-add" disabled={!name.trim()} onClick={add}>
          Add
        </button>
      </div>
    </>
  );
}

export function CreatePanel({
  data,
  onCreateEntity,
  onOpenCharacterModal,
  onOpenPlaceModal,
}: CreatePanelProps) {
  const [state, setState] = useState<CreateState>(START);
  const back = (
    <button type="button" className="vc-create-back" onClick={() => setState(START)}>
      ‹ Back
    </button>
  );
  const books = bySequence(data.books);

  if (state.step === 'inline-create' && state.kind) {
    const { kind, parentId } = state;
    return (
      <div className="vc-panel vc-create-panel">
        {back}
        <InlineCreate
          key={`${kind}:${parentId ?? ''}`}
          kind={kind}
          onAdd={(name) => onCreateEntity(kind, name, parentId ?? undefined)}
          onCancel={() => setState(START)}
        />
      </div>
    );
  }
  if (state.step === 'pick-book') {
    return (
      <div className="vc-panel vc-create-panel">
        {back}
        <div className="vc-create-heading">Add chapter to…</div>
        {books.map((b) => (
          <Entry
            key={b.id}
            icon="books"
            label={b.title}
            onClick={() => setState({ step: 'inline-create', kind: 'chapters', parentId: b.id })}
          />
        ))}
      </div>
    );
  }
  if (state.step === 'pick-chapter') {
    return (
      <div className="vc-panel vc-create-panel">
        {back}
        <div className="vc-create-heading">Add scene to…</div>
        {books.map((b) => {
          const chapters = bySequence(data.chapters.filter((c) => c.book_id === b.id));
          if (chapters.length === 0) return null;
          return (
            <div key={b.id}>
              <div className="vc-create-book">{b.title}</div>
              {chapters.map((c) => (
                <Entry
                  key={c.id}
                  icon="chapters"
                  label={c.title}
                  onClick={() =>
                    setState({ step: 'inline-create', kind: 'scenes', parentId: c.id })
                  }
                />
              ))}
            </div>
          );
        })}
      </div>
    );
  }
  return (
    <div className="vc-panel vc-create-panel">
      <Entry icon="books" label="Book" onClick={() => setState(pickType(data, 'books'))} />
      {data.books.length > 0 && (
        <Entry
          icon="chapters"
          label="Chapter"
          arrow={data.books.length > 1}
          onClick={() => setState(pickType(data, 'chapters'))}
        />
      )}
      {data.chapters.length > 0 && (
        <Entry
          icon="scenes"
          label="Scene"
          arrow={data.chapters.length > 1}
          onClick={() => setState(pickType(data, 'scenes'))}
        />
      )}
      <hr className="vc-panel-separator" />
      <Entry icon="characters" label="Character" onClick={() => onOpenCharacterModal()} />
      <Entry icon="places" label="Place" onClick={() => onOpenPlaceModal()} />
    </div>
  );
}
