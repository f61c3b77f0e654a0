// The picture well through which the author picks an image for a record. It
// checks the file, stores it with uploadFile and reports the stored address; the
// owner shows the new picture by passing that address back as currentUrl.
import { useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { CameraIcon, PictureIcon } from '../assets/icons';
import { uploadFile } from './commands';

export const maxImageBytes = 5 * 1024 * 1024;
const acceptedTypes = 'image/jpeg,image/png,image/webp,image/gif,image/svg+xml';

/** Why a file cannot be used, or null when it can. */
export function imageFileProblem(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return 'Please select an image file';
  if (file.size > maxImageBytes) return 'Image must be under 5 MB';
  return null;
}

export interface ImageUploaderProps {
  projectId: string;
  currentUrl?: string | null;
  onUploaded: (url: string) => void;
  entityType?: string;
  entityId?: string;
  shape?: 'circle' | 'rounded';
  size?: number;
}

export function ImageUploader({
  projectId,
  currentUrl,
  onUploaded,
  entityType,
  entityId,
  shape = 'circle',
  size = 96,
}: ImageUploaderProps) {
  const input = useRef<HTMLInputElement>(null);
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState('');
  const [dragOver, setDragOver] = useState(false);

  async function upload(file: File) {
    const problem = imageFileProblem(file);
    if (problem) {
      setError(problem);
      return;
    }
    setError('');
    setUploading(true);
    try {
      const stored = await uploadFile(projectId, file, entityType, entityId);
      onUploaded(stored.url);
    } catch {
      setError('Upload failed. Please try again.');
    } finally {
      setUploading(false);
    }
  }

  function picked(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    // Cleared so that choosing the same file again (after a failure) fires anew.
    event.target.value = '';
    if (file) void upload(file);
  }

  function dropped(event: DragEvent<HTMLButtonElement>) {
    event.preventDefault();
    setDragOver(false);
    const file = event.dataTransfer.files[0];
    if (file && !uploading) void upload(file);
  }

  const wellClass = [
    'image-uploader__well',
    `image-uploader__well--${shape}`,
    dragOver ? 'image-uploader__well--drag' : '',
  ]
    .filter(Boolean)
    .join(' ');

  return (
    <div className="image-uploader">
      <button
        type="button"
        className={wellClass}
        style={{ width: size, height: size }}
        disabled={uploading}
        aria-label="Upload image"
        aria-busy={uploading}
        onClick={() => input.current?.click()}
        onDragOver={(e) => {
          e.preventDefault();
          setDragOver(true);
        }}
        onDragLeave={() => setDragOver(false)}
        onDrop={dropped}
      >
        {currentUrl ? (
          <img className="image-uploader__picture" src={currentUrl} alt="Upload preview" />
        ) : (
          <CameraIcon size={24} className="image-uploader__placeholder" />
        )}
        <span className="image-uploader__hover">
          <PictureIcon size={20} />
        </span>
        {uploading && (
          <span className="image-uploader__busy">
            <span className="image-uploader__spinner" />
          </span>
        )}
      </button>
      <input
        ref={input}
        type="file"
        accept={acceptedTypes}
        hidden
        data-testid="image-uploader-input"
        onChange={picked}
      />
      {error && (
        <p className="image-uploader__error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
