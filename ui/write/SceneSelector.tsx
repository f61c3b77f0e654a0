// The side panel's scene picker for the whole project: books, their chapters
// with counts and progress, and the scenes, each with its status dot.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { CanvasData } from '../shell/records';
import { useIsMobile } from '../shell/useIsMobile';
import { CompletedBar } from './CompletedBar';
import { ChevronDownIcon } from './panelIcons';
import { abbreviateWordCount, sceneCountLabel, sceneDropdownGroups } from './sidePanelModel';
import { StatusDot } from './StatusDot';

export interface SceneSelectorProps {
  data: Pick<CanvasData, 'books' | 'chapters' | 'scenes'>;
  selectedSceneId: string | null;
  onSelectScene: (sceneId: string) => void;
}

export function SceneSelector({ data, selectedSceneId, onSelectScene }: SceneSelectorProps) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const mobile = useIsMobile();
  const groups = useMemo(() => sceneDropdownGroups(data), [data]);
  const selected = data.scenes.find((s) => s.id === selectedSceneId);
  const selectedChapter = selected
    ? data.chapters.find((c) => c.id === selected.chapter_id)
    : undefined;

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  return (
    <div className="wsp-selector" ref={rootRef}>
      <div className="wsp-caption">Scene</div>
      <button
        type="button"
        className="wsp-selector-trigger"
        aria-expanded={open}
        aria-haspopup="listbox"
        onClick={() => setOpen((v) => !v)}
      >
        {selected ? (
          <>
            <StatusDot status={selected.status} />
            <span className="wsp-trigger-text">
              <span className="wsp-trigger-title">{selected.title}</span>
              {selectedChapter?.title && (
                <span className="wsp-trigger-sub">{selectedChapter.title}</span>
              )}
            </span>
          </>
        ) : (
          <span className="wsp-trigger-text wsp-placeholder">Select a scene...</span>
        )}
        <span className={open ? 'wsp-chevron wsp-chevron-open' : 'wsp-chevron'}>
          <ChevronDownIcon />
        </span>
      </button>
      {open && (
        <div
          className={mobile ? 'wsp-dropdown wsp-dropdown-sheet' : 'wsp-dropdown'}
          role="listbox"
          aria-label="Scenes"
        >
          {groups.length === 0 && (
            <p className="wsp-empty">No books yet. Create one in the Plan tab.</p>
          )}
          {groups.map(({ book, chapters }) => (
            <div key={book.id} className="wsp-dropdown-book">
              {groups.length > 1 && <div className="wsp-dropdown-book-title">{book.title}</div>}
              {chapters.map(({ chapter, scenes, totalWords, completed }) => (
                <div key={chapter.id} className="wsp-dropdown-chapter">
                  <div className="wsp-dropdown-chapter-head">
                    <span className="wsp-dropdown-chapter-title">{chapter.title}</span>
                    <span className="wsp-dropdown-chapter-meta">
                      {sceneCountLabel(scenes.length)} · {abbreviateWordCount(totalWords)}w
                    </span>
                  </div>
                  {scenes.length > 1 && (
                    <CompletedBar completed={completed} total={scenes.length} />
                  )}
                  {scenes.map((scene) => (
                    <button
                      key={scene.id}
                      type="button"
                      role="option"
                      aria-selected={scene.id === selectedSceneId}
                      className={
                        scene.id === selectedSceneId
                          ? 'wsp-dropdown-scene wsp-dropdown-scene-selected'
                          : 'wsp-dropdown-scene'
                      }
                      onClick={() => {
                        onSelectScene(scene.id);
                        setOpen(false);
                      }}
                    >
                      <StatusDot status={scene.status} />
                      <span className="wsp-dropdown-scene-title">{scene.title}</span>
                      {scene.word_count > 0 && (
                        <span className="wsp-dropdown-scene-words">
                          {abbreviateWordCount(scene.word_count)}
                        </span>
                      )}
                    </button>
                  ))}
                </div>
              ))}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
