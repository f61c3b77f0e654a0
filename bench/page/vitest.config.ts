// The page benchmarks: the built program in its loopback mode and Debian's Chromium,
// as in the end-to-end suite, but printing ratios instead of asserting.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import { bundledFonts } from '../../ui/bundledFontsPlugin';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  // The page modules a benchmark imports may read the bundled fonts' list.
  plugins: [bundledFonts(fileURLToPath(new URL('../../ui', import.meta.url)))],
  test: {
    include: ['**/*.bench.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 300_000,
    // One at a time: two benchmarks sharing the processor would skew each other.
    fileParallelism: false,
  },
});
