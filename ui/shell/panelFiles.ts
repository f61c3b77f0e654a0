// The files of each mode's panel, as the build lists them in the page (see
// startScriptPlugin.ts), fetched ahead without being run: the panel's code runs
// only when the project page asks for it.
import type { Mode } from './modes';

export const PANEL_FILES_ID = 'vesprel-panel-files';

/** A mode's panel, or the projects home, which has its own files too. */
export type PanelName = Mode | 'home';

export function fetchPanelFiles(mode: PanelName, doc: Document = document): void {
  let files: unknown;
  try {
    files = (
      JSON.parse(doc.getElementById(PANEL_FILES_ID)?.textContent ?? '{}') as Record<string, unknown>
    )[mode];
  } catch {
    return;
  }
  if (!Array.isArray(files)) return;
  for (const file of files) {
    if (typeof file !== 'string') continue;
    const link = doc.createElement('link');
    link.rel = 'modulepreload';
    link.crossOrigin = '';
    link.href = file;
    doc.head.append(link);
  }
}
