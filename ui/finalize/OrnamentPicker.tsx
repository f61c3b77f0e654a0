// A grid of artwork to choose from: none, the built-in drawings and a custom image.
import type { LayoutArtwork } from '../export/layout';
import { ImageUploader } from '../shell/ImageUploader';
import { sanitizeHtml } from './sanitizeHtml';

export interface OrnamentPickerProps {
  presets: readonly LayoutArtwork[];
  selected: string;
  onSelect: (id: string) => void;
  showNone?: boolean;
  showCustom?: boolean;
  customImageUrl?: string | null;
  onCustomImageUpload?: (url: string) => void;
  projectId?: string;
}

export function OrnamentPicker(props: OrnamentPickerProps) {
  const {
    presets,
    selected,
    onSelect,
    showNone,
    showCustom,
    customImageUrl,
    onCustomImageUpload,
    projectId,
  } = props;
  const cell = (id: string, content: React.ReactNode, label: string) => (
    <button
      type="button"
      key={id}
      aria-pressed={selected === id}
      className={
        selected === id
          ? 'ornament-picker__cell ornament-picker__cell--on'
          : 'ornament-picker__cell'
      }
      onClick={() => onSelect(id)}
    >
      {content}
      <span className="ornament-picker__label">{label}</span>
    </button>
  );
  return (
    <div>
      <div className="ornament-picker">
        {showNone && cell('none', <span className="ornament-picker__art">—</span>, 'None')}
        {presets.map((p) =>
          cell(
            p.id,
            <span
              className="ornament-picker__art"
              dangerouslySetInnerHTML={{ __html: sanitizeHtml(p.svg) }}
            />,
            p.label,
          ),
        )}
        {showCustom &&
          cell('custom-image', <span className="ornament-picker__art">🖼</span>, 'Custom')}
      </div>
      {selected === 'custom-image' && onCustomImageUpload && projectId && (
        <div className="ornament-picker__upload">
          <ImageUploader
            projectId={projectId}
            currentUrl={customImageUrl}
            onUploaded={onCustomImageUpload}
            shape="rounded"
            size={48}
          />
        </div>
      )}
    </div>
  );
}
