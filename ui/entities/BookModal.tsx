// Edits a book's title, description and image.
import { getBook, updateBook } from '../shell/commands';
import { TitledRecordModal } from './TitledRecordModal';

export interface BookModalProps {
  projectId: string;
  bookId: string;
  onClose: () => void;
  onSaved: () => void;
}

const TEXTS = {
  header: 'Edit Book',
  titlePlaceholder: 'Book title',
  textLabel: 'Description / Synopsis',
  textPlaceholder: 'What is this book about? Key themes, setting, premise...',
  loadError: 'Failed to load book data',
  saveError: 'Failed to save book',
};

export function BookModal({ projectId, bookId, onClose, onSaved }: BookModalProps) {
  return (
    <TitledRecordModal
      projectId={projectId}
      recordId={bookId}
      entityType="book"
      imageSize={280}
      texts={TEXTS}
      load={async () => {
        const { book } = await getBook(projectId, bookId);
        return { title: book.title, text: book.description, image_url: book.image_url };
      }}
      save={(f) =>
        updateBook(projectId, bookId, {
          title: f.title,
          description: f.text,
          image_url: f.image_url,
        })
      }
      onClose={onClose}
      onSaved={onSaved}
    />
  );
}
