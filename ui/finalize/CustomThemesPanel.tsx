// The author's saved themes: whole layouts kept in local storage for any book.
import { useState } from 'react';
import type { LayoutSettings } from '../export/layout';
import {
  applyCustomTheme,
  newCustomTheme,
  readCustomThemes,
  writeCustomThemes,
  type CustomTheme,
} from './presets';

export interface CustomThemesPanelProps {
  layout: LayoutSettings;
  onChange: (layout: LayoutSettings) => void;
}

export function CustomThemesPanel({ layout, onChange }: CustomThemesPanelProps) {
  const [themes, setThemes] = useState<CustomTheme[]>(() => readCustomThemes(localStorage));
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState('');

  const store = (next: CustomTheme[]) => {
    writeCustomThemes(localStorage, next);
    setThemes(next);
  };
  const cancel = () => {
    setFormOpen(false);
    setName('');
  };
  const save = () => {
    if (!name.trim()) return;
    store([...themes, newCustomTheme(name, layout)]);
    cancel();
  };

  return (
    <div className="custom-themes" aria-label="Custom Themes">
      {themes.length === 0 && !formOpen && (
        <p className="settings-note">Save your first custom theme to reuse across books</p>
      )}
      {themes.map((theme) => (
        <div key={theme.id} className="custom-themes__row">
          <button
            type="button"
            className="custom-themes__apply"
            title={`Apply "${theme.name}"`}
            onClick={() => onChange(applyCustomTheme(layout, theme))}
          >
            {theme.name}
          </button>
          <button
            type="button"
            className="custom-themes__delete"
            title={`Delete "${theme.name}"`}
            onClick={() => store(themes.filter((t) => t.id !== theme.id))}
          >
            ×
          </button>
        </div>
      ))}
      {formOpen ? (
        <div className="custom-themes__form">
          <label>
            Theme name
            <input
              autoFocus
              placeholder="e.g. My Novel Style"
              value={name}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') save();
                if (e.key === 'Escape') cancel();
              }}
            />
          </label>
          <button type="button" disabled={!name.trim()} onClick={save}>
            Save
          </button>
          <button type="button" onClick={cancel}>
            Cancel
          </button>
        </div>
      ) : (
        <button type="button" className="custom-themes__save" onClick={() => setFormOpen(true)}>
          Save Current as Theme
        </button>
      )}
    </div>
  );
}
