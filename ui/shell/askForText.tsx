// The page's own question for one line of text. The browser's prompt stops every
// script of the page while it is open: no autosave runs, and the window's close
// cannot send what was typed before it. This dialog leaves the page running.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { ModalFrame } from '../entities/ModalFrame';
import { LabelledField } from './LabelledField';

interface TextPromptProps {
  title: string;
  label: string;
  onAnswer: (text: string | null) => void;
}

export function TextPrompt({ title, label, onAnswer }: TextPromptProps) {
  const [text, setText] = useState('');
  return (
    // The dialog keeps its keys from the view behind; Escape is heard on their way in.
    <div
      onKeyDownCapture={(e) => {
        if (e.key === 'Escape') onAnswer(null);
      }}
    >
      <ModalFrame
        title={title}
        loading={false}
        width={420}
        error=""
        submitLabel="OK"
        submitDisabled={false}
        onClose={() => onAnswer(null)}
        onSubmit={() => onAnswer(text)}
      >
        <LabelledField
          id="vc-text-prompt"
          label={label}
          value={text}
          onChange={setText}
          autoFocus
        />
      </ModalFrame>
    </div>
  );
}

/**
 * Asks for a line of text; resolves with it (OK, Enter) or null (Cancel, Escape).
 * The field has the focus when this returns: keys typed the moment the author
 * asked go into it, not into the text behind.
 */
export function askForText(title: string, label: string): Promise<string | null> {
  const host = document.createElement('div');
  document.body.appendChild(host);
  const root = createRoot(host);
  return new Promise((resolve) => {
    const answer = (text: string | null) => {
      root.unmount();
      host.remove();
      resolve(text);
    };
    flushSync(() => root.render(<TextPrompt title={title} label={label} onAnswer={answer} />));
  });
}
