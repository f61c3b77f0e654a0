// The "Templates" sidebar panel: one card per story structure and its "Apply" button.
import { useRef, useState } from 'react';
import { templateCounts } from './applyTemplate';
import { storyTemplates, type StoryTemplate } from './storyTemplates';
import './templates.css';

export interface TemplatesPanelProps {
  onApplyTemplate: (template: StoryTemplate) => Promise<void>;
}

function counted(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}

export function countParts(template: StoryTemplate): { text: string; icon: string }[] {
  const c = templateCounts(template);
  const parts: { text: string; icon: string }[] = [];
  // "ch" stands for chapter and chapters alike.
  if (c.chapters > 0) parts.push({ text: `${c.chapters} ch`, icon: 'chapters' });
  if (c.scenes > 0) parts.push({ text: counted(c.scenes, 'scene', 'scenes'), icon: 'scenes' });
  if (c.characters > 0)
    parts.push({ text: counted(c.characters, 'char', 'chars'), icon: 'characters' });
  if (c.places > 0) parts.push({ text: counted(c.places, 'place', 'places'), icon: 'places' });
  parts.push({ text: counted(c.frames, 'frame', 'frames'), icon: 'frames' });
  parts.push({ text: counted(c.notes, 'note', 'notes'), icon: 'notes' });
  return parts;
}

function CountIcon({ kind }: { kind: string }) {
  if (kind === 'frames' || kind === 'notes') {
    return (
      <svg
        width="10"
        height="10"
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth="2"
        aria-hidden="true"
      >
        {kind === 'frames' ? (
          <rect x="3" y="3" width="18" height="18" rx="2" strokeDasharray="4 3" />
        ) : (
          <path d="M4 4h16v12l-4 4H4z M16 20v-4h4" />
        )}
      </svg>
    );
  }
  return (
    <img src={`/icons/vesprel-icon-${kind}.svg`} width={10} height={10} alt="" aria-hidden="true" />
  );
}

export function TemplatesPanel({ onApplyTemplate }: TemplatesPanelProps) {
  const [applyingId, setApplyingId] = useState<string | null>(null);
  // A ref as well as state: two presses in one tick must not both start.
  const busy = useRef(false);

  const apply = async (template: StoryTemplate) => {
    if (busy.current) return;
    busy.current = true;
    setApplyingId(template.id);
    try {
      await onApplyTemplate(template);
    } catch {
      // The controller reports the failure; the card only returns to "Apply".
    } finally {
      busy.current = false;
      setApplyingId(null);
    }
  };

  return (
    <div className="vc-templates">
      <p className="vc-templates-intro">
        Add a pre-built story structure to your canvas with sample chapters, scenes, characters, and
        places to jumpstart your writing.
      </p>
      {storyTemplates.map((template) => (
        <div key={template.id} className="vc-template-card" data-testid={`template-${template.id}`}>
          <div className="vc-template-name">{template.name}</div>
          <div className="vc-template-description">{template.description}</div>
          <div className="vc-template-counts">
            {countParts(template).map((part) => (
              <span key={part.icon} className="vc-template-count">
                <CountIcon kind={part.icon} />
                {part.text}
              </span>
            ))}
          </div>
          <button
            type="button"
            className="vc-template-apply"
            disabled={applyingId !== null}
            onClick={() => void apply(template)}
          >
            {applyingId === template.id ? (
              <>
                <span className="vc-template-spinner" aria-hidden="true" />
                Applying...
              </>
            ) : (
              'Apply'
            )}
          </button>
        </div>
      ))}
    </div>
  );
}
