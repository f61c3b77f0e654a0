#!/usr/bin/env bash
# The real window with the real page, driven through WebKitWebDriver under Xvfb
# with a window manager (so a close arrives as a user's close): writing, exports,
# image picks and canvas moves, each saved through the window's scheme handler;
# and keys and clicks as real X input (xdotool), faster than the page handles them.
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in xvfb-run WebKitWebDriver wmctrl openbox xdotool xwininfo taskset; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: window WebDriver test (no $tool)"
    exit 0
  fi
done
[ -f ui/package.json ] || { echo "SKIP: window WebDriver test (no page)"; exit 0; }
# No key repeat: on a busy machine xdotool's press and release of one key can
# lie far enough apart for the server to repeat it.
xvfb-run -a -s "-screen 0 1600x1000x24 -ardelay 60000 -arinterval 60000" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  cd ui && npx vitest run --config e2e/window.vitest.config.ts
  status=$?
  kill $wm 2>/dev/null
  exit $status
'
