// Build step for the page's start-up script (shell/boot.ts): built as an entry of
// its own and named in index.html ahead of the page's script, so it runs as soon
// as its few small files are in, not after the whole page is compiled.
import type { HtmlTagDescriptor, IndexHtmlTransformHook, Plugin } from 'vite';
import { PANEL_FILES_ID, type PanelName } from './shell/panelFiles';

const SOURCE = 'shell/boot.ts';
const ENTRY = 'boot';
// The mode panels' modules and the projects home's: the page lists each one's
// files, and the start-up script fetches those of the mode the address shows, or
// the home's (see shell/panelFiles.ts).
const PANELS: Record<PanelName, string> = {
  plan: 'canvas/PlanPanel.tsx',
  write: 'write/WriteWorkspace.tsx',
  finalize: 'finalize/FinalizeWorkspace.tsx',
  home: 'projects/ProjectsHome.tsx',
};

const script = (src: string): HtmlTagDescriptor => ({
  tag: 'script',
  attrs: { type: 'module', crossorigin: true, src },
  injectTo: 'head-prepend',
});

const preload = (href: string): HtmlTagDescriptor => ({
  tag: 'link',
  attrs: { rel: 'modulepreload', crossorigin: true, href },
  injectTo: 'head-prepend',
});

type Bundle = NonNullable<Parameters<IndexHtmlTransformHook>[1]['bundle']>;

// Each panel's own files: its chunk and the chunks it imports, but not the page's
// entry and the start-up script's files, which are in already.
function panelFiles(bundle: Bundle): HtmlTagDescriptor {
  const chunks = Object.values(bundle).filter((output) => output.type === 'chunk');
  const loaded = new Set(
    chunks.filter((c) => c.isEntry).flatMap((c) => [c.fileName, ...c.imports]),
  );
  const files: Record<string, string[]> = {};
  for (const [mode, source] of Object.entries(PANELS)) {
    const chunk = chunks.find((c) => c.facadeModuleId?.endsWith(`/${source}`));
    if (!chunk) throw new Error(`no chunk of ${source} in the build`);
    const wanted = new Set<string>();
    const add = (fileName: string) => {
      if (loaded.has(fileName) || wanted.has(fileName)) return;
      wanted.add(fileName);
      for (const next of chunks.find((c) => c.fileName === fileName)?.imports ?? []) add(next);
    };
    add(chunk.fileName);
    files[mode] = [...wanted].map((file) => `/${file}`);
  }
  return {
    tag: 'script',
    attrs: { type: 'application/json', id: PANEL_FILES_ID },
    children: JSON.stringify(files),
    injectTo: 'head-prepend',
  };
}

export function startScript(): Plugin {
  let serving = false;
  return {
    name: 'vesprel-start-script',
    config(_config, env) {
      serving = env.command === 'serve';
      if (serving) return;
      return { build: { rollupOptions: { input: { index: 'index.html', [ENTRY]: SOURCE } } } };
    },
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        if (serving) return [script(`/${SOURCE}`)];
        const chunk = Object.values(context.bundle ?? {}).find(
          (output) => output.type === 'chunk' && output.isEntry && output.name === ENTRY,
        );
        if (chunk?.type !== 'chunk') throw new Error(`no ${ENTRY} chunk in the build`);
        return [
          script(`/${chunk.fileName}`),
          ...chunk.imports.map((file) => preload(`/${file}`)),
          panelFiles(context.bundle ?? {}),
        ];
      },
    },
  };
}
