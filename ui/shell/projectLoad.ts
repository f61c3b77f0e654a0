// What the project page needs before it draws: the project's title (from the
// project list, asked first), its records and, when the address opens Write on a
// scene, that scene, both asked once the list has answered. The page's start-up
// script begins this load for the address it opens on, while the browser still
// compiles the page; the project page drawn first takes it over.
import { invoke } from './bridge';
import { modeFromQuery, type Mode } from './modes';
import type { CanvasData, ProjectSummary } from './records';
import { readScene, type OpeningScene } from '../write/sceneRead';

export const untitledProject = 'Untitled Project';

export interface LoadedProject {
  projectId: string;
  title: string;
  canvasData: CanvasData;
  openingScene: OpeningScene | null;
}

/** Rejects with the failure of the list or of the records, and asks nothing more after the list fails. */
export async function loadProject(
  projectId: string,
  sceneToOpen: string | null,
): Promise<LoadedProject> {
  const projects = await invoke<ProjectSummary[]>('list_projects');
  const title = projects.find((p) => p.id === projectId)?.title ?? untitledProject;
  const records = invoke<CanvasData>('fetch_canvas_data', { projectId });
  const sceneRead = sceneToOpen ? readScene(projectId, sceneToOpen) : null;
  const canvasData = await records;
  // A scene that could not be read is left to Write, which tells why.
  const reading = sceneRead && (await sceneRead);
  const openingScene =
    sceneToOpen && reading && !('error' in reading) ? { sceneId: sceneToOpen, reading } : null;
  return { projectId, title, canvasData, openingScene };
}

/** The scene Write is to open on, when the route's query shows Write. */
export function sceneToOpen(query: { get(name: string): string | null }): string | null {
  return modeFromQuery(query.get('mode')) === 'write' ? query.get('scene') : null;
}

interface StartedLoad {
  projectId: string;
  sceneId: string | null;
  load: Promise<LoadedProject>;
}

let started: StartedLoad | null = null;

export interface ProjectAddress {
  projectId: string;
  mode: Mode;
  sceneId: string | null;
}

/** What an address fragment of the project page names; null for any other address. */
export function projectAddress(hash: string): ProjectAddress | null {
  const route = hash.replace(/^#/, '');
  const at = route.indexOf('?');
  const path = at < 0 ? route : route.slice(0, at);
  const query = new URLSearchParams(at < 0 ? '' : route.slice(at + 1));
  const match = /^\/projects\/([^/]+)\/?$/.exec(path);
  if (!match) return null;
  try {
    const projectId = decodeURIComponent(match[1]);
    return { projectId, mode: modeFromQuery(query.get('mode')), sceneId: sceneToOpen(query) };
  } catch {
    return null;
  }
}

/** Begins the load the project page will ask for. */
export function startProjectLoad({ projectId, sceneId }: ProjectAddress): void {
  const load = loadProject(projectId, sceneId);
  // The page that takes it reports a failure; one never taken is not a failure.
  load.catch(() => {});
  started = { projectId, sceneId, load };
}

/**
 * The load begun at start-up when it is the one asked for, else a new one. Only
 * the page drawn first may take it (see dropStartedLoad): a project opened later
 * is read afresh.
 */
export function takeProjectLoad(projectId: string, sceneId: string | null): Promise<LoadedProject> {
  const begun = started;
  started = null;
  if (begun && begun.projectId === projectId && begun.sceneId === sceneId) return begun.load;
  return loadProject(projectId, sceneId);
}

/** Called once the first page is drawn: a load begun at start-up and not taken is never used. */
export function dropStartedLoad(): void {
  started = null;
}
