// The outermost catch: a view that throws while rendering leaves the page usable
// (its message and a way to try again) instead of an empty window.
import { Component, type ReactNode } from 'react';

interface Props {
  children?: ReactNode;
}

interface State {
  caught: { error: unknown } | null;
}

export function errorMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const message = (error as { message: unknown }).message;
    return typeof message === 'string' ? message : '';
  }
  return '';
}

export class AppErrorBoundary extends Component<Props, State> {
  state: State = { caught: null };

  static getDerivedStateFromError(error: unknown): State {
    return { caught: { error } };
  }

  private readonly tryAgain = () => this.setState({ caught: null });

  render() {
    const { caught } = this.state;
    if (!caught) return this.props.children;
    return (
      <div className="app-error" role="alert">
        <div className="app-error__column">
          <h1 className="app-error__title">Something went wrong</h1>
          <pre className="app-error__message">{errorMessage(caught.error)}</pre>
          <button type="button" className="app-error__button" onClick={this.tryAgain}>
            Try Again
          </button>
        </div>
      </div>
    );
  }
}
