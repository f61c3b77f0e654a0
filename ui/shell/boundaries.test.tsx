import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppErrorBoundary } from './AppErrorBoundary';
import { ErrorBoundary } from './ErrorBoundary';

// A child that throws while `state.broken` is set (React renders twice on an error).
function makeThrower(message: string) {
  const state = { broken: true };
  function Thrower() {
    if (state.broken) throw new Error(message);
    return <p>recovered</p>;
  }
  return { Thrower, state };
}

afterEach(cleanup);

describe('boundaries', () => {
  it('AppErrorBoundary shows the message and renders the children again on Try Again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { Thrower, state } = makeThrower('broken view');
    render(
      <AppErrorBoundary>
        <Thrower />
      </AppErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('Something went wrong');
    expect(screen.getByText('broken view')).toBeTruthy();
    state.broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('recovered')).toBeTruthy();
  });

  it('ErrorBoundary logs, shows its own text and mounts the panel afresh', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { Thrower, state } = makeThrower('panel broke');
    render(
      <AppErrorBoundary>
        <p>top bar</p>
        <ErrorBoundary>
          <Thrower />
        </ErrorBoundary>
      </AppErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong in this panel.')).toBeTruthy();
    expect(screen.getByText('top bar')).toBeTruthy();
    expect(logged.mock.calls.some((c) => c[0] === 'ErrorBoundary caught:')).toBe(true);
    state.broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText('recovered')).toBeTruthy();
  });

  it('ErrorBoundary shows a given fallback instead', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { Thrower } = makeThrower('x');
    render(
      <ErrorBoundary fallback={<p>custom fallback</p>}>
        <Thrower />
      </ErrorBoundary>,
    );
    expect(screen.getByText('custom fallback')).toBeTruthy();
  });
});
