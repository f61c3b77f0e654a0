// A drop-down of the font catalogue, each family drawn in its own face.
import { useEffect, useRef, useState } from 'react';
import { FONT_CATALOG, getFontCSS, loadAllCatalogFonts } from '../export/fonts';

export interface FontPickerProps {
  value: string;
  onChange: (family: string) => void;
  className?: string;
  label?: string;
}

export function FontPicker({ value, onChange, className, label }: FontPickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  return (
    <div className={`font-picker ${className ?? ''}`} ref={root}>
      <button
        type="button"
        className="font-picker__button"
        aria-label={label}
        aria-expanded={open}
        style={{ fontFamily: getFontCSS(value) }}
        onClick={() => {
          loadAllCatalogFonts();
          setOpen((o) => !o);
        }}
      >
        {value} <span aria-hidden="true">▾</span>
      </button>
      {open && (
        <div className="font-picker__list" role="listbox">
          {FONT_CATALOG.map((category) => (
            <div key={category.label}>
              <div className="font-picker__category">{category.label}</div>
              {category.fonts.map((font) => (
                <button
                  type="button"
                  role="option"
                  aria-selected={font.family === value}
                  key={font.family}
                  className={
                    font.family === value
                      ? 'font-picker__row font-picker__row--on'
                      : 'font-picker__row'
                  }
                  style={{ fontFamily: getFontCSS(font.family) }}
                  onClick={() => {
                    onChange(font.family);
                    setOpen(false);
                  }}
                >
                  {font.family}
                </button>
              ))}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
