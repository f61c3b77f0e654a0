// The "Search" sidebar panel: finds any book, chapter, scene, character or place by name.
import { useEffect, useMemo, useRef } from 'react';
import { searchCanvas, type SearchData, type SearchResult } from './searchModel';
import './canvasPanels.css';

export interface SearchPanelProps {
  data: SearchData;
  searchText: string;
  onSearchChange: (text: string) => void;
  onOpenBookModal: (bookId: string) => void;
  onOpenChapterModal: (bookId: string, chapterId: string) => void;
  onOpenSceneModal: (bookId: string, chapterId: string, sceneId: string) => void;
  onOpenCharacterModal: (characterId?: string) => void;
  onOpenPlaceModal: (placeId?: string) => void;
}

export function SearchPanel(props: SearchPanelProps) {
  const { data, searchText, onSearchChange } = props;
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  const results = useMemo(() => searchCanvas(data, searchText), [data, searchText]);

  const open = (result: SearchResult) => {
    const target = result.open;
    if (!target) return;
    switch (target.editor) {
      case 'book':
        return props.onOpenBookModal(target.bookId);
      case 'chapter':
        return props.onOpenChapterModal(target.bookId, target.chapterId);
      case 'scene':
        return props.onOpenSceneModal(target.bookId, target.chapterId, target.sceneId);
      case 'character':
        return props.onOpenCharacterModal(target.characterId);
      case 'place':
        return props.onOpenPlaceModal(target.placeId);
    }
  };

  return (
    <div className="vc-panel vc-search-panel">
      <input
        ref={input}
        className="vc-panel-input"
        type="search"
        placeholder="Search everything..."
        value={searchText}
        onChange={(e) => onSearchChange(e.target.value)}
      />
      {searchText.trim() === '' ? (
        <p className="vc-panel-hint">
          Type to search books, chapters, scenes, characters, and places
        </p>
      ) : results.length === 0 ? (
        <p className="vc-panel-hint">No results found</p>
      ) : (
        <ul className="vc-search-results">
          {results.map((r) => (
            <li key={`${r.kind}:${r.id}`}>
              <button type="button" className="vc-search-result" onClick={() => open(r)}>
                <img src={r.icon} width={14} height={14} alt="" aria-hidden="true" />
                <span className="vc-search-text">
                  <span className="vc-search-label">{r.label}</span>
                  {r.secondLine && <span className="vc-search-second">{r.secondLine}</span>}
                </span>
                <span className="vc-search-kind">{r.kind}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
