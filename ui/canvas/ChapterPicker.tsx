// Picks the chapter a scene moves to, searchable and keyboard driven.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { Book, Chapter } from '../shell/records';
import { pickerGroups, selectableIds } from './chapterPickerModel';

export interface ChapterPickerProps {
  books: Book[];
  chapters: Chapter[];
  currentChapterId: string | null;
  onSelect: (chapterId: string) => void;
  placement: 'below' | 'right';
}

export function ChapterPicker({
  books,
  chapters,
  currentChapterId,
  onSelect,
  placement,
}: ChapterPickerProps) {
  const [search, setSearch] = useState('');
  const [highlight, setHighlight] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const groups = useMemo(
    () => pickerGroups(books, chapters, currentChapterId, search),
    [books, chapters, currentChapterId, search],
  );
  const selectable = useMemo(() => selectableIds(groups), [groups]);
  const highlighted = selectable[Math.min(highlight, selectable.length - 1)];

  // At once, in the click that opened it: the keys typed right after it are the
  // search's, and until the field has them they reach the board, where a
  // Backspace deletes the card just clicked.
  useLayoutEffect(() => input.current?.focus(), []);

  useEffect(() => {
    list.current
      ?.querySelector('.chapter-picker__item.is-highlighted')
      ?.scrollIntoView?.({ block: 'nearest' });
  }, [highlighted]);

  return (
    <div
      className={`chapter-picker chapter-picker--${placement} nodrag nopan nowheel`}
      onMouseDown={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        if (e.key !== 'Escape') e.stopPropagation();
      }}
    >
      <input
        ref={input}
        className="chapter-picker__search"
        placeholder="Search chapters..."
        value={search}
        onChange={(e) => {
          setSearch(e.target.value);
          setHighlight(0);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown') {
            e.preventDefault();
            setHighlight((h) => Math.min(h + 1, selectable.length - 1));
          } else if (e.key === 'ArrowUp') {
            e.preventDefault();
            setHighlight((h) => Math.max(h - 1, 0));
          } else if (e.key === 'Enter' && highlighted) {
            e.preventDefault();
            onSelect(highlighted);
          }
        }}
      />
      <div ref={list} className="chapter-picker__list">
        {groups.length === 0 && (
          <p className="chapter-picker__empty">No chapters match “{search}”</p>
        )}
        {groups.map((group) => (
          <div key={group.book.id}>
            <div className="chapter-picker__book">{group.book.title}</div>
            {group.chapters.map(({ chapter, current }) => (
              <button
                key={chapter.id}
                type="button"
                disabled={current}
                className={`chapter-picker__item${chapter.id === highlighted ? ' is-highlighted' : ''}`}
                onClick={() => onSelect(chapter.id)}
              >
                {chapter.title}
                {current && ' (current)'}
              </button>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
