import { cleanup, render } from '@testing-library/react';
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useBodyScrollLock } from './useBodyScrollLock';
import { useIsMobile } from './useIsMobile';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('useIsMobile', () => {
  // A window of the given width answering max-width queries as a browser would.
  function windowOfWidth(width: number) {
    const listeners = new Set<() => void>();
    const queries: string[] = [];
    const matchMedia = vi.fn((query: string) => {
      queries.push(query);
      const max = Number(/max-width: (\d+)px/.exec(query)?.[1]);
      return {
        get matches() {
          return width <= max;
        },
        addEventListener: (_: string, fn: () => void) => listeners.add(fn),
        removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
      };
    });
    vi.stubGlobal('matchMedia', matchMedia);
    return {
      queries,
      listeners,
      resize(to: number) {
        width = to;
        listeners.forEach((fn) => fn());
      },
    };
  }

  function Probe({ breakpoint }: { breakpoint?: number }) {
    return <p>{String(useIsMobile(breakpoint))}</p>;
  }

  it('is set at 767 px, clear at 768 px, and follows changes until unmounted', () => {
    const win = windowOfWidth(767);
    const { container, unmount } = render(<Probe />);
    expect(win.queries).toContain('(max-width: 767px)');
    expect(container.textContent).toBe('true');
    act(() => win.resize(768));
    expect(container.textContent).toBe('false');
    unmount();
    expect(win.listeners.size).toBe(0);
  });

  it('takes another breakpoint', () => {
    windowOfWidth(1000);
    const { container } = render(<Probe breakpoint={1024} />);
    expect(container.textContent).toBe('true');
  });
});

describe('useBodyScrollLock', () => {
  function Lock({ on }: { on: boolean }) {
    useBodyScrollLock(on);
    return null;
  }

  it('fixes the body at the scroll offset and puts everything back', () => {
    const scrollTo = vi.fn();
    vi.stubGlobal('scrollTo', scrollTo);
    Object.defineProperty(window, 'scrollY', { value: 300, configurable: true });
    document.body.style.overflow = 'auto';
    document.body.style.position = '';

    const { rerender } = render(<Lock on={false} />);
    expect(document.body.style.position).toBe('');
    rerender(<Lock on />);
    expect(document.body.style.overflow).toBe('hidden');
    expect(document.body.style.position).toBe('fixed');
    expect(document.body.style.top).toBe('-300px');
    expect(document.body.style.width).toBe('100%');
    rerender(<Lock on={false} />);
    expect(document.body.style.overflow).toBe('auto');
    expect(document.body.style.position).toBe('');
    expect(document.body.style.top).toBe('');
    expect(scrollTo).toHaveBeenCalledWith(0, 300);
  });
});
