#!/usr/bin/env bash
# Runs the window benchmarks (bench/window/*.bench.ts) against build/vesprel-corvane
# in its real GTK/WebKitGTK window, typed into with real X keys (xdotool), and
# prints their ratios. Under a fresh Xvfb with a window manager, or on the display
# named by BENCH_DISPLAY (which must run a window manager already). The server's
# key repeat waits a minute: a busy machine must not turn one slow key into two. Extra
# arguments go to Vitest.
set -euo pipefail
cd "$(dirname "$0")"
for tool in WebKitWebDriver xdotool openbox Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: window benchmarks (no $tool)"
    exit 0
  fi
done
# The benchmarks import the page's own packages (vitest).
ln -sfn ../../ui/node_modules node_modules
if [ -n "${BENCH_DISPLAY:-}" ]; then
  DISPLAY="$BENCH_DISPLAY" exec node_modules/.bin/vitest run --config vitest.config.ts "$@"
fi
xvfb-run -a -s "-screen 0 1600x1000x24 -ardelay 60000" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  node_modules/.bin/vitest run --config vitest.config.ts "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status
' bench "$@"
