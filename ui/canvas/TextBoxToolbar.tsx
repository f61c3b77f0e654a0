// The floating format bar of a text box in edit mode. Buttons act on mouse down
// and keep the editor's focus and selection.
import { Fragment, useEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import type { Editor } from '@tiptap/react';
import { frameTask } from './frameTask';

export const TEXT_COLORS = [
  '#1a1a1a',
  '#888888',
  '#C17070',
  '#5A8CAE',
  '#5A8E6E',
  '#7B5EA7',
  '#C17F3E',
  '#B5A030',
];
export const FONT_SIZES = [6, 8, 10, 12, 14, 18, 24, 32, 48, 64, 72];

export interface TextBoxToolbarProps {
  editor: Editor;
  fontSize: number | null;
  onFontSize: (size: number | null) => void;
  vAlign: string;
  onVAlign: (vAlign: string) => void;
  defaultColor: string;
  zoom: number;
}

function Lines({ align }: { align: 'left' | 'center' | 'right' }) {
  const widths = [12, 8, 12, 8];
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      {widths.map((w, i) => {
        const x = align === 'left' ? 0 : align === 'right' ? 12 - w : (12 - w) / 2;
        return <rect key={i} x={x} y={1 + i * 3} width={w} height="1.2" fill="currentColor" />;
      })}
    </svg>
  );
}

function Bars({ at }: { at: 'top' | 'center' | 'bottom' }) {
  const y = at === 'top' ? 2 : at === 'center' ? 5 : 8;
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="0" y="0" width="12" height="1" fill="currentColor" opacity="0.4" />
      <rect x="0" y="11" width="12" height="1" fill="currentColor" opacity="0.4" />
      <rect x="3" y={y} width="6" height="2" fill="currentColor" />
    </svg>
  );
}

export function TextBoxToolbar({
  editor,
  fontSize,
  onFontSize,
  vAlign,
  onVAlign,
  defaultColor,
  zoom,
}: TextBoxToolbarProps) {
  const [open, setOpen] = useState<'color' | 'size' | null>(null);
  const [, force] = useState(0);
  const ref = useRef<HTMLDivElement>(null);

  // The marks shown follow the editor once a frame, not once a key.
  useEffect(() => {
    const redraw = frameTask(() => force((n) => n + 1));
    editor.on('selectionUpdate', redraw.request);
    editor.on('transaction', redraw.request);
    return () => {
      editor.off('selectionUpdate', redraw.request);
      editor.off('transaction', redraw.request);
      redraw.cancel();
    };
  }, [editor]);

  useEffect(() => {
    if (!open) return;
    const close = (e: globalThis.MouseEvent) => {
      if (!(e.target as Element).closest?.('.text-box-toolbar__popover')) setOpen(null);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);

  const button = (
    title: string,
    label: ReactNode,
    active: boolean,
    act: () => void,
    className = '',
  ) => (
    <button
      type="button"
      title={title}
      className={`text-box-toolbar__button${active ? ' is-active' : ''} ${className}`}
      onMouseDown={(e: MouseEvent) => {
        e.preventDefault();
        e.stopPropagation();
        act();
      }}
    >
      {label}
    </button>
  );
  const chain = () => editor.chain().focus();
  const currentColor =
    (editor.getAttributes('textColor').color as string | undefined) ?? defaultColor;
  const scale = 1 / (zoom || 1);

  return (
    <div
      ref={ref}
      className="text-box-toolbar nodrag nopan nowheel"
      style={{ top: -36 * scale, transform: `translateX(-50%) scale(${scale})` }}
      onPointerDown={(e) => e.stopPropagation()}
      onMouseDown={(e) => e.stopPropagation()}
    >
      {button('Bold', <b>B</b>, editor.isActive('bold'), () => chain().toggleBold().run())}
      {button('Italic', <i>I</i>, editor.isActive('italic'), () => chain().toggleItalic().run())}
      {button('Underline', <u>U</u>, editor.isActive('underline'), () =>
        chain().toggleUnderline().run(),
      )}
      <span className="text-box-toolbar__separator" />
      {(['left', 'center', 'right'] as const).map((align) => (
        <Fragment key={align}>
          {button(
            `Align ${align[0].toUpperCase()}${align.slice(1)}`,
            <Lines align={align} />,
            editor.isActive({ textAlign: align }),
            () => chain().setTextAlign(align).run(),
          )}
        </Fragment>
      ))}
      <span className="text-box-toolbar__separator" />
      {button('Align Top', <Bars at="top" />, vAlign === 'top', () => onVAlign('top'))}
      {button('Align Middle', <Bars at="center" />, vAlign === 'center', () => onVAlign('center'))}
      {button('Align Bottom', <Bars at="bottom" />, vAlign === 'bottom', () => onVAlign('bottom'))}
      <span className="text-box-toolbar__separator" />
      <span className="text-box-toolbar__group">
        {button(
          'Text Color',
          <span className="text-box-toolbar__color" style={{ borderBottomColor: currentColor }}>
            A
          </span>,
          open === 'color',
          () => setOpen(open === 'color' ? null : 'color'),
        )}
        {open === 'color' && (
          <div className="text-box-toolbar__popover text-box-toolbar__colors">
            {button('Default', '×', false, () => {
              chain().unsetMark('textColor').run();
              setOpen(null);
            })}
            {TEXT_COLORS.map((color) => (
              <button
                key={color}
                type="button"
                title={color}
                className="text-box-toolbar__swatch"
                style={{ background: color }}
                onMouseDown={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                  chain().setMark('textColor', { color }).run();
                  setOpen(null);
                }}
              />
            ))}
          </div>
        )}
      </span>
      <span className="text-box-toolbar__group">
        {button(
          'Font Size',
          <span className="text-box-toolbar__size">{fontSize === null ? 'Auto' : fontSize} ▾</span>,
          open === 'size',
          () => setOpen(open === 'size' ? null : 'size'),
          'text-box-toolbar__button--wide',
        )}
        {open === 'size' && (
          <div className="text-box-toolbar__popover text-box-toolbar__sizes">
            {[null, ...FONT_SIZES].map((size) => (
              <button
                key={size ?? 'auto'}
                type="button"
                className={`text-box-toolbar__size-item${size === fontSize ? ' is-current' : ''}`}
                onMouseDown={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                  onFontSize(size);
                  setOpen(null);
                }}
              >
                {size === null ? 'Auto' : `${size}px`}
              </button>
            ))}
          </div>
        )}
      </span>
    </div>
  );
}
