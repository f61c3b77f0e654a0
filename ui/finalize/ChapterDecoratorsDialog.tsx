// The pictures of chapter headings: the layout's default image and each
// chapter's own, the latter stored on the chapter record.
import type { LayoutSettings } from '../export/layout';
import { updateChapter } from '../shell/commands';
import { ImageUploader } from '../shell/ImageUploader';
import type { ExportData } from '../shell/records';

export interface ChapterDecoratorsDialogProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  bookId: string;
  bookContent: ExportData;
  onBookContentChange: (content: ExportData) => void;
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
}

export function ChapterDecoratorsDialog(props: ChapterDecoratorsDialogProps) {
  const { open, onClose, projectId, bookId, bookContent, onBookContentChange, layout, onChange } =
    props;
  if (!open) return null;
  const defaultImage = layout.chapterHeaderOrnamentImageUrl;

  const setChapterImage = (chapterId: string, url: string) => {
    onBookContentChange({
      ...bookContent,
      chapters: bookContent.chapters.map((c) =>
        c.id === chapterId ? { ...c, image_url: url } : c,
      ),
    });
    updateChapter(projectId, bookId, chapterId, { image_url: url === '' ? null : url }).catch(
      (error: unknown) => console.error('Failed to update chapter image:', error),
    );
  };

  return (
    <div className="matter-editor__backdrop" onClick={onClose}>
      <div
        className="decorators"
        role="dialog"
        aria-modal="true"
        aria-label="Chapter Decorators"
        onClick={(e) => e.stopPropagation()}
      >
        <header className="decorators__head">
          <h2>Chapter Decorators</h2>
          <button type="button" aria-label="Close" onClick={onClose}>
            ✕
          </button>
        </header>
        <section>
          <h3>Default Ornament Image</h3>
          <p className="settings-note">Used for chapters without a specific image assigned</p>
          <div className="decorators__row">
            <ImageUploader
              projectId={projectId}
              currentUrl={defaultImage}
              onUploaded={(url) => onChange({ ...layout, chapterHeaderOrnamentImageUrl: url })}
              entityType="ornament"
              shape="rounded"
              size={48}
            />
            <span>{defaultImage ? 'Default image set' : 'No default image'}</span>
            {defaultImage && (
              <button
                type="button"
                onClick={() => onChange({ ...layout, chapterHeaderOrnamentImageUrl: null })}
              >
                Clear
              </button>
            )}
          </div>
        </section>
        <section>
          <h3>Per-Chapter Images</h3>
          {bookContent.chapters.map((chapter) => (
            <div key={chapter.id} className="decorators__row">
              <ImageUploader
                projectId={projectId}
                currentUrl={chapter.image_url}
                onUploaded={(url) => setChapterImage(chapter.id, url)}
                entityType="chapter"
                entityId={chapter.id}
                shape="rounded"
                size={48}
              />
              <span className="decorators__title">{chapter.title}</span>
              <span>{chapter.image_url ? 'Custom image set' : 'Using default'}</span>
              {chapter.image_url && (
                <button type="button" onClick={() => setChapterImage(chapter.id, '')}>
                  Clear
                </button>
              )}
            </div>
          ))}
        </section>
        <button type="button" className="decorators__done" onClick={onClose}>
          Done
        </button>
      </div>
    </div>
  );
}
