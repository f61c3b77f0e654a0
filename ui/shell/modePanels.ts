// The three mode panels of the project page, each a chunk of its own: opening one
// mode does not wait for the code of the other two, and the project page starts
// fetching the shown mode's chunk while it loads the project.
import { lazy, type ComponentType } from 'react';
import type { Mode } from './modes';

const loaders: Record<Mode, () => Promise<ComponentType>> = {
  plan: () => import('../canvas/PlanPanel').then((m) => m.PlanPanel),
  write: () => import('../write/WriteWorkspace').then((m) => m.WriteWorkspace),
  finalize: () => import('../finalize/FinalizeWorkspace').then((m) => m.FinalizeWorkspace),
};

// The panels whose code is in. A lazy panel suspends on its first drawing even
// when its code has arrived, and the page then holds the drawn panel back for a
// while so the fallback does not flicker; a panel whose code is in is drawn as
// itself instead.
const loaded: Partial<Record<Mode, ComponentType>> = {};

function load(mode: Mode): Promise<ComponentType> {
  return loaders[mode]().then((panel) => (loaded[mode] = panel));
}

const lazyPanels: Record<Mode, ComponentType> = {
  plan: lazy(() => load('plan').then((panel) => ({ default: panel }))),
  write: lazy(() => load('write').then((panel) => ({ default: panel }))),
  finalize: lazy(() => load('finalize').then((panel) => ({ default: panel }))),
};

/** The mode's panel: the component itself once its code is in, else the lazy one. */
export function modePanel(mode: Mode): ComponentType {
  return loaded[mode] ?? lazyPanels[mode];
}

/**
 * Starts fetching a mode's chunk; settles once its code is in or has failed (a
 * failure shows when the panel itself loads).
 */
export function preloadModePanel(mode: Mode): Promise<void> {
  return load(mode).then(
    () => undefined,
    () => undefined,
  );
}
