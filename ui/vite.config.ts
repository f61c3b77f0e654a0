// Builds the page into dist/: index.html, one entry script, the on-demand export
// scripts and the e-book's deflate worker, one stylesheet, the icons and the book
// fonts with their licences. Asset addresses are root-absolute so the same files
// work under the window's custom scheme and the loopback test server.
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { bundledFonts } from './bundledFontsPlugin';
import { startScript } from './startScriptPlugin';

export default defineConfig({
  base: '/',
  plugins: [react(), bundledFonts(), startScript()],
  publicDir: 'assets/public',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    cssCodeSplit: false,
    chunkSizeWarningLimit: 4096,
  },
  // The worker is started as a module, like the page's own scripts.
  worker: { format: 'es' },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    // A hang guard, not a speed check: on a loaded machine a jsdom render with
    // its user-event steps can take longer than the default 5 s.
    testTimeout: 30_000,
  },
});
