// A one-line input that names a new book, chapter or scene in the tree.
import { useState, type KeyboardEvent } from 'react';

export interface InlineCreateInputProps {
  placeholder: string;
  onSubmit: (title: string) => void;
  onCancel: () => void;
}

export function InlineCreateInput({ placeholder, onSubmit, onCancel }: InlineCreateInputProps) {
  const [text, setText] = useState('');
  const submit = () => {
    const title = text.trim();
    if (title !== '') onSubmit(title);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      submit();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      // Only the field goes; the panel holding the tree stays open.
      e.stopPropagation();
      onCancel();
    }
  };
  return (
    <div className="vc-tree-create">
      <input
        className="vc-tree-create-input"
        type="text"
        autoFocus
        placeholder={placeholder}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
      />
      <button type="button" className="vc-tree-create-add" onClick={submit}>
        Add
      </button>
    </div>
  );
}
