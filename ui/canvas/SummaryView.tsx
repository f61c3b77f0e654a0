// A scene card's summary or a note's body while the author is not editing it:
// the stored text as sanitised static markup in its chosen or fitted size. The
// rich-text editor is mounted only for editing (TextBox), so a board of many
// cards stays light.
import { memo, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { isRichTextEmpty, parseRichTextContent, vAlignJustify } from './richText';
import { summaryMarkup } from './summaryMarkup';
import { FIT_MIN } from './fitText';
import { fitWhileShown } from './fitBatch';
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

  // Watching starts before the first paint, so the first paint shows the fit.
  useLayoutEffect(() => {
    ensureRichEditorStyles();
    const box = boxRef.current;
    if (!box || !auto) return;
    let live = true;
    const stop = fitWhileShown(box, markup, (size) => {
      if (live) setFitted(size);
    });
    return () => {
      live = false;
      stop();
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
