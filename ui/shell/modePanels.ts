// The three mode panels of the project page, each a chunk of its own: opening one
// mode does not wait for the code of the other two, and the project page starts
// fetching the shown mode's chunk while it loads the project.
import { lazy, type ComponentType } from 'react';
import type { Mode } from './modes';

const loaders: Record<Mode, () => Promise<{ default: ComponentType }>> = {
  plan: () => import('../canvas/PlanPanel').then((m) => ({ default: m.PlanPanel })),
  write: () => import('../write/WriteWorkspace').then((m) => ({ default: m.WriteWorkspace })),
  finalize: () =>
    import('../finalize/FinalizeWorkspace').then((m) => ({ default: m.FinalizeWorkspace })),
};

export const modePanels: Record<Mode, ComponentType> = {
  plan: lazy(loaders.plan),
  write: lazy(loaders.write),
  finalize: lazy(loaders.finalize),
};

/** Starts fetching a mode's chunk; a failure shows when the panel itself loads. */
export function preloadModePanel(mode: Mode): void {
  loaders[mode]().catch(() => undefined);
}
