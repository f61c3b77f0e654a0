// Catches a rendering error of one mode panel so the top bar and the other modes
// stay usable. While the fallback shows, the panel is gone; "Try again" mounts it
// afresh (its own state is lost, the project context is not).
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface Props {
  children?: ReactNode;
  fallback?: ReactNode;
}

interface State {
  hasError: boolean;
  error: unknown;
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { hasError: false, error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { hasError: true, error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('ErrorBoundary caught:', error, info.componentStack);
  }

  private readonly tryAgain = () => this.setState({ hasError: false, error: null });

  render() {
    if (!this.state.hasError) return this.props.children;
    if (this.props.fallback !== undefined) return this.props.fallback;
    return (
      <div className="panel-error" role="alert">
        <p className="panel-error__text">Something went wrong in this panel.</p>
        <button type="button" className="panel-error__button" onClick={this.tryAgain}>
          Try again
        </button>
      </div>
    );
  }
}
