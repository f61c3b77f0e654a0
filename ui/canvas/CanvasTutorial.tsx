// The first-visit tutorial over the plan canvas; completing or skipping it ends it for good.
import { useState, type ReactNode } from 'react';
import { tutorialSteps, type StepIcon } from './onboarding';
import './onboarding.css';

export interface CanvasTutorialProps {
  onComplete: () => void;
}

const line = {
  width: 40,
  height: 40,
  viewBox: '0 0 40 40',
  fill: 'none',
  stroke: 'currentColor',
  strokeWidth: 2,
  strokeLinecap: 'round' as const,
  strokeLinejoin: 'round' as const,
  'aria-hidden': true,
};

const ICONS: Record<StepIcon, ReactNode> = {
  board: (
    <svg {...line}>
      <rect x="5" y="7" width="30" height="26" rx="3" />
      <path d="M18 7v26M18 19h17" />
    </svg>
  ),
  structure: (
    <svg {...line}>
      <path d="M6 13V6h7M27 6h7v7M34 27v7h-7M13 34H6v-7" />
      <rect x="14" y="14" width="12" height="12" rx="1" />
    </svg>
  ),
  plus: (
    <svg {...line}>
      <circle cx="20" cy="20" r="14" />
      <path d="M20 13v14M13 20h14" />
    </svg>
  ),
  compass: (
    <svg {...line}>
      <circle cx="20" cy="20" r="14" />
      <path d="M20 8l3 12-3 12-3-12z" />
      <path d="M8 20h4M28 20h4" />
    </svg>
  ),
  pen: (
    <svg {...line}>
      <path d="M8 32l4-1 18-18-3-3L9 28z" />
      <path d="M24 10l3 3M8 32h24" />
    </svg>
  ),
  check: (
    <svg {...line}>
      <circle cx="20" cy="20" r="14" />
      <path d="M13 20l5 5 9-10" />
    </svg>
  ),
};

export function CanvasTutorial({ onComplete }: CanvasTutorialProps) {
  const [step, setStep] = useState(0);
  const current = tutorialSteps[step];
  const last = step === tutorialSteps.length - 1;
  return (
    <div className="vc-tutorial-backdrop" onClick={onComplete}>
      <div
        className="vc-tutorial"
        role="dialog"
        aria-modal="true"
        aria-label={current.title}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="vc-tutorial-dots">
          {tutorialSteps.map((s, i) => (
            <button
              key={s.title}
              type="button"
              aria-label={`Go to step ${i + 1}`}
              className={
                i === step
                  ? 'vc-tutorial-dot vc-tutorial-dot-current'
                  : i < step
                    ? 'vc-tutorial-dot vc-tutorial-dot-done'
                    : 'vc-tutorial-dot'
              }
              onClick={() => setStep(i)}
            />
          ))}
        </div>
        <div className="vc-tutorial-icon">{ICONS[current.icon]}</div>
        <h2 className="vc-tutorial-title">{current.title}</h2>
        <p className="vc-tutorial-text">{current.text}</p>
        <div className="vc-tutorial-actions">
          {step === 0 ? (
            <button type="button" className="vc-tutorial-link" onClick={onComplete}>
              Skip tutorial
            </button>
          ) : (
            <button type="button" className="vc-tutorial-link" onClick={() => setStep(step - 1)}>
              Back
            </button>
          )}
          {last ? (
            <button
              type="button"
              className="vc-tutorial-next vc-tutorial-finish"
              onClick={onComplete}
            >
              Get Started
            </button>
          ) : (
            <button type="button" className="vc-tutorial-next" onClick={() => setStep(step + 1)}>
              Next
            </button>
          )}
        </div>
        <div className="vc-tutorial-position">
          {step + 1} of {tutorialSteps.length}
        </div>
      </div>
    </div>
  );
}
