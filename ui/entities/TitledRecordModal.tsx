// The design the book and chapter editors share: an image, a title and one
// longer text, read on open and saved together.
import { useEffect, useState } from 'react';
import { ImageUploader } from '../shell/ImageUploader';
import { ModalFrame } from './ModalFrame';
import { LabelledField } from '../shell/LabelledField';
import { orNull } from './characterFormModel';

export interface TitledRecordFields {
  title: string;
  text: string | null;
  image_url: string | null;
}

export interface TitledRecordTexts {
  header: string;
  titlePlaceholder: string;
  textLabel: string;
  textPlaceholder: string;
  loadError: string;
  saveError: string;
}

export interface TitledRecordModalProps {
  projectId: string;
  recordId: string;
  entityType: 'book' | 'chapter';
  imageSize: number;
  texts: TitledRecordTexts;
  load: () => Promise<TitledRecordFields>;
  save: (fields: TitledRecordFields) => Promise<unknown>;
  onClose: () => void;
  onSaved: () => void;
}

export function TitledRecordModal({
  projectId,
  recordId,
  entityType,
  imageSize,
  texts,
  load,
  save,
  onClose,
  onSaved,
}: TitledRecordModalProps) {
  const [loading, setLoading] = useState(true);
  // A form that could not be filled must not be saved over the stored record.
  const [loadFailed, setLoadFailed] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [title, setTitle] = useState('');
  const [text, setText] = useState('');
  const [image, setImage] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    load()
      .then((record) => {
        if (!live) return;
        setTitle(record.title ?? '');
        setText(record.text ?? '');
        setImage(record.image_url ?? null);
        setLoadFailed(false);
      })
      .catch(() => {
        if (!live) return;
        setError(texts.loadError);
        setLoadFailed(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
    // The read belongs to the record, not to the identity of `load`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [projectId, recordId]);

  const submit = async () => {
    if (title.trim() === '' || loadFailed || saving) return;
    setSaving(true);
    setError('');
    try {
      await save({ title: title.trim(), text: orNull(text), image_url: image ?? null });
      onSaved();
    } catch {
      setError(texts.saveError);
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalFrame
      title={texts.header}
      loading={loading}
      onClose={onClose}
      onSubmit={submit}
      error={error}
      submitLabel={saving ? 'Saving...' : 'Save Changes'}
      submitDisabled={saving || loadFailed || title.trim() === ''}
    >
      <div className="vc-modal-image">
        <ImageUploader
          projectId={projectId}
          currentUrl={image}
          onUploaded={setImage}
          entityType={entityType}
          entityId={recordId}
          shape="rounded"
          size={imageSize}
        />
      </div>
      <LabelledField
        required
        id={`${entityType}-title`}
        label="Title *"
        placeholder={texts.titlePlaceholder}
        value={title}
        onChange={setTitle}
      />
      <LabelledField
        id={`${entityType}-text`}
        label={texts.textLabel}
        rows={4}
        placeholder={texts.textPlaceholder}
        value={text}
        onChange={setText}
      />
    </ModalFrame>
  );
}
