// Runs the paginator 300 ms after the book's text, layout or title last changed;
// a newer run aborts the older one.
import { useEffect, useRef, useState } from 'react';
import type { LayoutSettings } from '../export/layout';
import type { ExportData } from '../shell/records';
import { paginate, type PrintPage } from './paginate';

export interface PaginationState {
  pages: PrintPage[];
  totalPages: number;
  isCalculating: boolean;
  chapterPageMap: Record<string, number>;
}

export function usePagination(
  data: ExportData | null,
  layout: LayoutSettings,
  bookTitle: string,
): PaginationState {
  const [pages, setPages] = useState<PrintPage[]>([]);
  const [chapterPageMap, setChapterPageMap] = useState<Record<string, number>>({});
  const [isCalculating, setCalculating] = useState(false);
  const running = useRef<AbortController | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => {
      if (!data || data.chapters.length === 0) {
        running.current?.abort();
        setPages([]);
        setChapterPageMap({});
        setCalculating(false);
        return;
      }
      running.current?.abort();
      const controller = new AbortController();
      running.current = controller;
      setCalculating(true);
      paginate(data, layout, controller.signal, bookTitle)
        .then((result) => {
          if (controller.signal.aborted) return;
          setPages(result.pages);
          setChapterPageMap(result.chapterPageMap);
        })
        .catch((error: unknown) => {
          if (controller.signal.aborted) return;
          console.error('Pagination failed:', error);
          setPages([]);
          setChapterPageMap({});
        })
        .finally(() => {
          if (!controller.signal.aborted) setCalculating(false);
        });
    }, 300);
    return () => clearTimeout(timer);
  }, [data, layout, bookTitle]);

  useEffect(() => () => running.current?.abort(), []);

  return { pages, totalPages: pages.length, isCalculating, chapterPageMap };
}
