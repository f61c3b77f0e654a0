// The print preview: facing pages at their true proportions, with page and
// chapter navigation, keys, swipes and zoom. The host owns the current page.
import { useCallback, useEffect, useRef, useState, type TouchEvent } from 'react';
import { PAPER_COLORS, type LayoutSettings } from '../export/layout';
import { inchesToPx, type PrintPage } from './paginate';
import { PrintPageView } from './PrintPageView';
import {
  canGoNext,
  clampPage,
  fitScale,
  nextSpread,
  previousSpread,
  spreadLabel,
  spreadPages,
  spreadStart,
} from './spreads';

export interface SpreadViewerProps {
  pages: PrintPage[];
  totalPages: number;
  isCalculating: boolean;
  /** The pages so far of a run still going: the count is not final. */
  isPartial?: boolean;
  layout: LayoutSettings;
  chapterPageMap: Record<string, number>;
  chapters: { id: string; title: string }[];
  currentPage: number;
  onPageChange: (page: number) => void;
}

export function SpreadViewer(props: SpreadViewerProps) {
  const {
    pages,
    totalPages,
    isCalculating,
    isPartial = false,
    layout,
    chapterPageMap,
    chapters,
    currentPage,
    onPageChange,
  } = props;
  const start = spreadStart(currentPage);
  const pageW = inchesToPx(layout.pageWidth);
  const pageH = inchesToPx(layout.pageHeight);
  const [fit, setFit] = useState(0.5);
  const [zoom, setZoom] = useState(1);
  const label = spreadLabel(start, totalPages);
  const [fieldText, setFieldText] = useState(label);
  const [shownLabel, setShownLabel] = useState(label);
  if (shownLabel !== label) {
    setShownLabel(label);
    setFieldText(label);
  }
  const area = useRef<HTMLDivElement>(null);
  const touch = useRef<{ x: number; y: number; t: number; distance: number; zoom: number } | null>(
    null,
  );

  const goTo = (n: number) => onPageChange(spreadStart(clampPage(n, totalPages)));
  const back = () => start !== 1 && onPageChange(previousSpread(start));
  const forward = () => canGoNext(start, totalPages) && onPageChange(nextSpread(start));
  const keys = useRef({ back, forward, goTo, totalPages });
  useEffect(() => {
    keys.current = { back, forward, goTo, totalPages };
  });

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // The viewer stays mounted while another mode is shown; the keys typed there
      // (End, the arrows) are the author's, not the hidden pages'.
      if (!area.current || area.current.offsetParent === null) return;
      // Nor are the keys of a field or of a text being written (a matter page's editor).
      const target = e.target as HTMLElement | null;
      if (target && ['INPUT', 'SELECT', 'TEXTAREA'].includes(target.tagName)) return;
      if (target?.isContentEditable) return;
      const k = keys.current;
      const actions: Record<string, () => void> = {
        ArrowLeft: k.back,
        PageUp: k.back,
        ArrowRight: k.forward,
        PageDown: k.forward,
        Home: () => k.goTo(1),
        End: () => k.goTo(k.totalPages),
      };
      const action = actions[e.key];
      if (!action) return;
      e.preventDefault();
      action();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // The pages' area appears only once there are pages (or a run laying them out),
  // often after the first render: the fit follows it from whenever it is there.
  const [areaBox, setAreaBox] = useState<HTMLDivElement | null>(null);
  const areaRef = useCallback((el: HTMLDivElement | null) => {
    area.current = el;
    setAreaBox(el);
  }, []);
  useEffect(() => {
    if (!areaBox || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() =>
      setFit(fitScale(areaBox.clientWidth, areaBox.clientHeight, pageW, pageH)),
    );
    observer.observe(areaBox);
    return () => observer.disconnect();
  }, [areaBox, pageW, pageH]);

  const applyField = () => {
    const n = Number.parseInt(fieldText, 10);
    if (Number.isNaN(n)) setFieldText(label);
    else goTo(n);
  };

  const distance = (e: TouchEvent) =>
    Math.hypot(
      e.touches[0].clientX - e.touches[1].clientX,
      e.touches[0].clientY - e.touches[1].clientY,
    );
  const onTouchStart = (e: TouchEvent) => {
    if (e.touches.length === 2)
      touch.current = { x: 0, y: 0, t: Date.now(), distance: distance(e), zoom };
    else if (e.touches.length === 1)
      touch.current = {
        x: e.touches[0].clientX,
        y: e.touches[0].clientY,
        t: Date.now(),
        distance: 0,
        zoom,
      };
  };
  const onTouchMove = (e: TouchEvent) => {
    const t = touch.current;
    if (t && e.touches.length === 2 && t.distance > 0) {
      setZoom(Math.min(2, Math.max(0.5, t.zoom * (distance(e) / t.distance))));
    }
  };
  const onTouchEnd = (e: TouchEvent) => {
    const t = touch.current;
    touch.current = null;
    if (!t || t.distance > 0 || e.changedTouches.length !== 1) return;
    const dx = e.changedTouches[0].clientX - t.x;
    const dy = e.changedTouches[0].clientY - t.y;
    if (Math.abs(dx) > 60 && Math.abs(dy) < 100 && Date.now() - t.t < 400) {
      if (dx < 0) forward();
      else back();
    }
  };

  const { left, right } = spreadPages(start, totalPages);
  const pageAt = (n: number | null) => (n === null ? undefined : pages[n - 1]);
  const leftPage = pageAt(left);
  const rightPage = pageAt(right);
  const shownChapter = rightPage?.chapterId || leftPage?.chapterId || '';
  const empty = (key: string) => (
    <div
      key={key}
      className="spread-viewer__empty-half"
      style={{
        width: pageW,
        height: pageH,
        background: PAPER_COLORS[String(layout.paperColor)] ?? '#f5f2ef',
      }}
    />
  );

  if (pages.length === 0 && !isCalculating) {
    return (
      <div className="spread-viewer spread-viewer--empty">
        <p className="spread-viewer__empty-title">No content to display</p>
        <p className="spread-viewer__empty-text">Write some scenes in the Write tab first</p>
      </div>
    );
  }

  return (
    <div className="spread-viewer">
      <div className="spread-viewer__bar">
        <button type="button" title="Previous spread (←)" disabled={start === 1} onClick={back}>
          ‹
        </button>
        <label className="spread-viewer__field">
          {label.includes('–') ? 'Pages' : 'Page'}{' '}
          <input
            aria-label="Page number"
            value={fieldText}
            onChange={(e) => setFieldText(e.target.value)}
            onBlur={applyField}
            onKeyDown={(e) => e.key === 'Enter' && applyField()}
          />{' '}
          of {totalPages}
          {isPartial && (
            <span className="spread-viewer__counting" title="Later pages are still being laid out">
              +
            </span>
          )}
        </label>
        <button
          type="button"
          title="Next spread (→)"
          disabled={!canGoNext(start, totalPages)}
          onClick={forward}
        >
          ›
        </button>
        <select
          aria-label="Jump to chapter"
          value={shownChapter}
          onChange={(e) => {
            const page = chapterPageMap[e.target.value];
            if (page !== undefined) goTo(page);
          }}
        >
          <option value="">Chapter…</option>
          {chapters.map((c) => (
            <option key={c.id} value={c.id}>
              {c.title}
            </option>
          ))}
        </select>
        <input
          type="range"
          min={0.5}
          max={2}
          step={0.05}
          value={zoom}
          title={`Zoom: ${Math.round(zoom * 100)}%`}
          aria-label="Zoom"
          onChange={(e) => setZoom(Number(e.target.value))}
        />
      </div>
      <div
        ref={areaRef}
        className="spread-viewer__area"
        onTouchStart={onTouchStart}
        onTouchMove={onTouchMove}
        onTouchEnd={onTouchEnd}
      >
        <div className="spread-viewer__spread" style={{ transform: `scale(${fit * zoom})` }}>
          {leftPage ? (
            <PrintPageView page={leftPage} layout={layout} pageW={pageW} pageH={pageH} isLeft />
          ) : (
            empty('left')
          )}
          {rightPage ? (
            <PrintPageView
              page={rightPage}
              layout={layout}
              pageW={pageW}
              pageH={pageH}
              isLeft={false}
            />
          ) : (
            empty('right')
          )}
        </div>
        {isCalculating && !isPartial && (
          <div className="spread-viewer__calculating">Calculating page layout...</div>
        )}
      </div>
    </div>
  );
}
