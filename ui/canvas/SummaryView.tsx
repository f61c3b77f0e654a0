// A scene card's summary or a note's body while the author is not editing it:
// the stored text as sanitised static markup in its chosen or fitted size. The
// rich-text editor is mounted only for editing (TextBox), so a board of many
// cards stays light.
import { memo, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { isRichTextEmpty, parseRichTextContent, vAlignJustify } from './richText';
import { summaryMarkup } from './summaryMarkup';
import { FIT_MIN } from './fitText';
import { fitLater } from './fitBatch';
import { ensureRichEditorStyles } from './richEditorStyles';

export interface SummaryViewProps {
  /** The stored text (RichTextContent, plain text or null). */
  value: string | null;
  emptyLine: string;
  color: string;
  /** Where paragraphs without an alignment of their own stand. */
  align?: 'left' | 'center';
  className?: string;
}

export const SummaryView = memo(function SummaryView({
  value,
  emptyLine,
  color,
  align = 'left',
  className = '',
}: SummaryViewProps) {
  const decoded = useMemo(() => parseRichTextContent(value), [value]);
  const markup = useMemo(() => summaryMarkup(decoded.html), [decoded.html]);
  const empty = isRichTextEmpty(decoded.html);
  const boxRef = useRef<HTMLDivElement>(null);
  const [fitted, setFitted] = useState(FIT_MIN);
  const auto = decoded.fontSize === null && !empty;

  useLayoutEffect(() => {
    ensureRichEditorStyles();
    const box = boxRef.current;
    if (!box || !auto) return;
    let live = true;
    const refit = () =>
      fitLater(box, markup, (size) => {
        if (live) setFitted(size);
      });
    refit();
    let width = box.clientWidth;
    let height = box.clientHeight;
    const observer =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            // A new box size asks for a new fit. A card without a set height
            // grows by up to the fit's 2 px tolerance with its text; that must
            // not start another fit.
            const w = box.clientWidth;
            const h = box.clientHeight;
            if (w === width && Math.abs(h - height) <= 2) return;
            width = w;
            height = h;
            refit();
          });
    observer?.observe(box);
    return () => {
      live = false;
      observer?.disconnect();
    };
  }, [auto, markup]);

  const style = {
    justifyContent: vAlignJustify(decoded.vAlign),
    // The muted hint of an empty summary is not sized to fill the box.
    fontSize: empty ? '11px' : `${decoded.fontSize ?? fitted}px`,
    overflowY: decoded.fontSize !== null ? ('auto' as const) : ('hidden' as const),
    textAlign: align,
    color,
  };
  return (
    <div className={`text-box ${className}`}>
      <div ref={boxRef} className="text-box__body rich-editor" style={style}>
        {empty ? (
          <p className="text-box__empty">{emptyLine}</p>
        ) : (
          <div className="text-box__markup" dangerouslySetInnerHTML={{ __html: markup }} />
        )}
      </div>
    </div>
  );
});
