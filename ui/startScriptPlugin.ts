// Build step for the page's start-up script (shell/boot.ts): built as an entry of
// its own and named in index.html ahead of the page's script, so it runs as soon
// as its few small files are in, not after the whole page is compiled.
import type { HtmlTagDescriptor, Plugin } from 'vite';

const SOURCE = 'shell/boot.ts';
const ENTRY = 'boot';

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
        return [script(`/${chunk.fileName}`), ...chunk.imports.map((file) => preload(`/${file}`))];
      },
    },
  };
}
