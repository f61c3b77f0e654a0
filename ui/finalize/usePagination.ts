// Runs the paginator 300 ms after the book's text, layout or title last changed;
// a newer run aborts the older one. A long book's pages arrive in parts: the
// spread on screen shows as soon as the run has laid it out, and the count is
// marked as not final until the run ends.
import { useEffect, useRef, useState } from 'react';
import type { LayoutSettings } from '../export/layout';
import type { ExportData } from '../shell/records';
import type { CutScenes } from './layoutPages';
import type { ParsedPieces } from './measurer';
import { paginate, type PaginationResult, type PrintPage } from './paginate';
import { spreadPages, spreadStart } from './spreads';

export interface PaginationState {
  pages: PrintPage[];
  totalPages: number;
  isCalculating: boolean;
  /** The pages are the first part of a run still going: more may follow. */
  isPartial: boolean;
  chapterPageMap: Record<string, number>;
}

/** The span from a run's start until the spread on screen was laid out. */
export const VISIBLE_MEASURE = 'vesprel:paginate-visible';

// Parts after the first are shown at most this often: each one draws the views again.
const PART_INTERVAL_MS = 1000;

// A book shorter than this (characters of scene HTML, some 15,000 words) is laid out
// in well under a second: its pages come at once, without a count that still grows.
const PARTS_FROM_LENGTH = 100_000;

function textLength(data: ExportData): number {
  let length = 0;
  for (const chapter of data.chapters)
    for (const scene of chapter.scenes) length += scene.content?.length ?? 0;
  return length;
}

interface FinishedRun {
  data: ExportData;
  bookTitle: string;
  layout: LayoutSettings;
  /** The layout values the run read: a change of any other one leaves its pages as they are. */
  read: Set<string>;
}

/** The layout as the paginator sees it, noting each value it reads. */
function recordingReads(layout: LayoutSettings, read: Set<string>): LayoutSettings {
  return new Proxy(layout, {
    get(target, key, receiver) {
      if (typeof key === 'string') read.add(key);
      return Reflect.get(target, key, receiver) as unknown;
    },
  });
}

function sameValue(a: unknown, b: unknown): boolean {
  return Object.is(a, b) || JSON.stringify(a) === JSON.stringify(b);
}

function unchangedFor(
  run: FinishedRun | null,
  data: ExportData,
  title: string,
  layout: LayoutSettings,
) {
  if (!run || run.data !== data || run.bookTitle !== title) return false;
  for (const key of run.read) if (!sameValue(run.layout[key], layout[key])) return false;
  return true;
}

export function usePagination(
  data: ExportData | null,
  layout: LayoutSettings,
  bookTitle: string,
  currentPage = 1,
): PaginationState {
  const [pages, setPages] = useState<PrintPage[]>([]);
  const [chapterPageMap, setChapterPageMap] = useState<Record<string, number>>({});
  const [isCalculating, setCalculating] = useState(false);
  const [isPartial, setPartial] = useState(false);
  const running = useRef<AbortController | null>(null);
  const finished = useRef<FinishedRun | null>(null);
  const cutScenes = useRef<CutScenes>(new WeakMap());
  const parsedPieces = useRef<ParsedPieces>(new Map());
  const shownPage = useRef(currentPage);
  useEffect(() => {
    shownPage.current = currentPage;
  }, [currentPage]);

  useEffect(() => {
    const timer = setTimeout(() => {
      if (!data || data.chapters.length === 0) {
        running.current?.abort();
        running.current = null;
        finished.current = null;
        setPages([]);
        setChapterPageMap({});
        setCalculating(false);
        setPartial(false);
        return;
      }
      if (!running.current && unchangedFor(finished.current, data, bookTitle, layout)) return;
      running.current?.abort();
      const controller = new AbortController();
      running.current = controller;
      finished.current = null;
      setCalculating(true);
      const read = new Set<string>();
      const started = performance.now();
      let visibleShown = false;
      let lastPart = 0;
      const show = (result: PaginationResult, partial: boolean) => {
        setPages(result.pages);
        setChapterPageMap(result.chapterPageMap);
        setPartial(partial);
      };
      const onProgress = (pageCount: number, partial: () => PaginationResult) => {
        if (controller.signal.aborted) return;
        const { left, right } = spreadPages(spreadStart(shownPage.current), Infinity);
        const needed = Math.max(left ?? 0, right ?? 0);
        if (pageCount < needed) return;
        const now = performance.now();
        if (!visibleShown) {
          visibleShown = true;
          performance.measure(VISIBLE_MEASURE, { start: started });
        } else if (now - lastPart < PART_INTERVAL_MS) return;
        lastPart = now;
        show(partial(), true);
      };
      const inParts = textLength(data) >= PARTS_FROM_LENGTH;
      paginate(
        data,
        recordingReads(layout, read),
        controller.signal,
        bookTitle,
        inParts ? onProgress : undefined,
        cutScenes.current,
        parsedPieces.current,
      )
        .then((result) => {
          if (controller.signal.aborted) return;
          if (!visibleShown) performance.measure(VISIBLE_MEASURE, { start: started });
          show(result, false);
          finished.current = { data, bookTitle, layout, read };
        })
        .catch((error: unknown) => {
          if (controller.signal.aborted) return;
          console.error('Pagination failed:', error);
          show({ pages: [], chapterPageMap: {} }, false);
        })
        .finally(() => {
          if (controller.signal.aborted) return;
          running.current = null;
          setCalculating(false);
        });
    }, 300);
    return () => clearTimeout(timer);
  }, [data, layout, bookTitle]);

  useEffect(() => () => running.current?.abort(), []);

  return { pages, totalPages: pages.length, isCalculating, isPartial, chapterPageMap };
}
