// The desktop window under WebKitWebDriver, one file at a time (one window on
// the display). Run by scripts/test.d/22-window-webdriver.sh under Xvfb; needs
// build/vesprel-corvane.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: ['e2e/**/*.webdriver.ts'],
    environment: 'node',
    testTimeout: 90_000,
    hookTimeout: 60_000,
    maxWorkers: 1,
    fileParallelism: false,
  },
});
