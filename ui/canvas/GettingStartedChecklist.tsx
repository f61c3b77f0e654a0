// The getting-started checklist in the canvas's bottom-right corner: ticks off the
// author's first steps from the project's records until dismissed.
import { useMemo, useState } from 'react';
import {
  checklistProgress,
  dismissChecklist,
  isChecklistDismissed,
  type ChecklistData,
} from './onboarding';
import './onboarding.css';

export interface GettingStartedChecklistProps {
  data: ChecklistData;
}

export function GettingStartedChecklist({ data }: GettingStartedChecklistProps) {
  const [dismissed, setDismissed] = useState(isChecklistDismissed);
  const [collapsed, setCollapsed] = useState(false);
  const [celebrating, setCelebrating] = useState(false);
  const progress = useMemo(() => checklistProgress(data), [data]);
  const { items, done, total, percent } = progress;

  // Once every step is done the card stays until the project is opened again.
  if (done === total && !dismissed && !celebrating) setCelebrating(true);

  const dismiss = () => {
    dismissChecklist();
    setDismissed(true);
  };

  if (dismissed) return null;

  if (celebrating) {
    return (
      <div className="vc-checklist vc-checklist-celebrate" role="status">
        <div className="vc-checklist-party" aria-hidden="true">
          🎉
        </div>
        <h3>You're off to a great start!</h3>
        <p>You've completed all the getting started steps. Happy writing!</p>
        <button type="button" className="vc-button vc-button-primary" onClick={dismiss}>
          Dismiss
        </button>
      </div>
    );
  }

  if (collapsed) {
    return (
      <button type="button" className="vc-checklist-pill" onClick={() => setCollapsed(false)}>
        <span aria-hidden="true">›</span>
        <span>
          {done}/{total}
        </span>
        <span>Getting Started</span>
      </button>
    );
  }

  return (
    <div className="vc-checklist" role="region" aria-label="Getting Started">
      <div className="vc-checklist-header">
        <svg
          width="16"
          height="16"
          viewBox="0 0 24 24"
          fill="none"
          stroke="currentColor"
          strokeWidth="2"
          aria-hidden="true"
        >
          <circle cx="12" cy="12" r="9" />
          <path d="M8 12l3 3 5-6" />
        </svg>
        <span className="vc-checklist-title">Getting Started</span>
        <span className="vc-checklist-count">
          {done}/{total}
        </span>
        <button
          type="button"
          className="vc-checklist-icon"
          aria-label="Collapse"
          onClick={() => setCollapsed(true)}
        >
          ⌄
        </button>
        <button type="button" className="vc-checklist-icon" aria-label="Dismiss" onClick={dismiss}>
          ×
        </button>
      </div>
      <div className="vc-checklist-bar">
        <div className="vc-checklist-fill" style={{ width: `${percent}%` }} />
      </div>
      <ul className="vc-checklist-items">
        {items.map((item) => (
          <li
            key={item.id}
            className={item.isDone ? 'vc-checklist-item vc-checklist-done' : 'vc-checklist-item'}
          >
            <span className="vc-checklist-mark" aria-hidden="true">
              {item.isDone ? '✓' : ''}
            </span>
            <span className="vc-checklist-label">{item.label}</span>
            {item.bonus && !item.isDone && <span className="vc-checklist-bonus">bonus</span>}
          </li>
        ))}
      </ul>
      <p className="vc-checklist-foot">Use the toolbar on the left to get started.</p>
    </div>
  );
}
