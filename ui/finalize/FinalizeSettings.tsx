// The layout settings panel of the Finalize workspace: every edit hands the whole
// new document to the host, which mirrors and saves it. Each tab is its own view.
import { useEffect, useState } from 'react';
import type { LayoutSettings } from '../export/layout';
import { ensureGoogleFont } from '../export/fonts';
import type { ExportData } from '../shell/records';
import { ContentTab } from './ContentTab';
import { DesignTab } from './DesignTab';
import { MoreTab } from './MoreTab';
import { PageTab } from './PageTab';
import type { PrintPage } from './paginate';
import { settingsControls } from './settingsControls';

export interface FinalizeSettingsProps {
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
  books: { id: string; title: string; description: string | null }[];
  selectedBook: string | null;
  onSelectBook: (id: string) => void;
  projectId: string;
  bookContent: ExportData | null;
  onBookContentChange: (content: ExportData) => void;
  pages: PrintPage[];
  chapters: { id: string; title: string }[];
}

type Tab = 'content' | 'page' | 'design' | 'advanced';
const TABS: [Tab, string][] = [
  ['content', 'Content'],
  ['page', 'Page'],
  ['design', 'Design'],
  ['advanced', 'More'],
];

export function FinalizeSettings(props: FinalizeSettingsProps) {
  const {
    layout,
    onChange,
    books,
    selectedBook,
    onSelectBook,
    projectId,
    bookContent,
    onBookContentChange,
    pages,
    chapters,
  } = props;
  const [tab, setTab] = useState<Tab>('page');
  const [closed, setClosed] = useState<Set<string>>(new Set());

  useEffect(() => {
    ensureGoogleFont(layout.fontFamily);
    ensureGoogleFont(layout.chapterHeaderFontFamily);
  }, [layout.fontFamily, layout.chapterHeaderFontFamily]);

  const controls = settingsControls({
    layout,
    onChange,
    closed,
    onToggleSection: (id) =>
      setClosed((c) => {
        const next = new Set(c);
        if (next.has(id)) next.delete(id);
        else next.add(id);
        return next;
      }),
  });

  return (
    <div className="finalize-settings" data-testid="finalize-settings">
      <label className="settings-field settings-book">
        <span>Book</span>
        <select value={selectedBook ?? ''} onChange={(e) => onSelectBook(e.target.value)}>
          {books.map((b) => (
            <option key={b.id} value={b.id}>
              {b.title}
            </option>
          ))}
        </select>
      </label>
      <div className="settings-tabs" role="tablist">
        {TABS.map(([value, label]) => (
          <button
            type="button"
            role="tab"
            key={value}
            aria-selected={tab === value}
            className={tab === value ? 'settings-tabs__on' : undefined}
            onClick={() => setTab(value)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="settings-scroll">
        {tab === 'content' && (
          <ContentTab
            controls={controls}
            projectId={projectId}
            selectedBook={selectedBook}
            chapters={chapters}
          />
        )}
        {tab === 'page' && <PageTab controls={controls} />}
        {tab === 'design' && (
          <DesignTab
            controls={controls}
            projectId={projectId}
            selectedBook={selectedBook}
            bookContent={bookContent}
            onBookContentChange={onBookContentChange}
          />
        )}
        {tab === 'advanced' && <MoreTab controls={controls} pages={pages} chapters={chapters} />}
      </div>
    </div>
  );
}
