#!/usr/bin/env bash
# Runs the page benchmarks (bench/page/*.bench.ts) against build/vesprel-corvane and
# prints their ratios. Extra arguments go to Vitest (e.g. a file name filter).
set -euo pipefail
cd "$(dirname "$0")"
# The benchmarks import the page's own packages (playwright-core, vitest).
ln -sfn ../../ui/node_modules node_modules
exec node_modules/.bin/vitest run --config vitest.config.ts "$@"
