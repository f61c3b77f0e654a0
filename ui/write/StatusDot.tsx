// The small dot before a scene's title, coloured by its status.
import { sceneStatusColor } from './sidePanelModel';

export function StatusDot({ status }: { status: string | null | undefined }) {
  return (
    <span
      className="wsp-status-dot"
      data-testid="status-dot"
      style={{ background: sceneStatusColor(status) }}
    />
  );
}
