// Edits a chapter's title, summary and image.
import { getChapter, updateChapter } from '../shell/commands';
import { TitledRecordModal } from './TitledRecordModal';

export interface ChapterModalProps {
  projectId: string;
  bookId: string;
  chapterId: string;
  onClose: () => void;
  onSaved: () => void;
}

const TEXTS = {
  header: 'Edit Chapter',
  titlePlaceholder: 'Chapter title',
  textLabel: 'Summary / Notes',
  textPlaceholder: 'What happens in this chapter? Key events, turning points...',
  loadError: 'Failed to load chapter data',
  saveError: 'Failed to save chapter',
};

export function ChapterModal({
  projectId,
  bookId,
  chapterId,
  onClose,
  onSaved,
}: ChapterModalProps) {
  return (
    <TitledRecordModal
      projectId={projectId}
      recordId={chapterId}
      entityType="chapter"
      imageSize={240}
      texts={TEXTS}
      load={async () => {
        const { chapter } = await getChapter(projectId, bookId, chapterId);
        return { title: chapter.title, text: chapter.summary, image_url: chapter.image_url };
      }}
      save={(f) =>
        updateChapter(projectId, bookId, chapterId, {
          title: f.title,
          summary: f.text,
          image_url: f.image_url,
        })
      }
      onClose={onClose}
      onSaved={onSaved}
    />
  );
}
