#!/usr/bin/env bash
# The loopback mode in a real browser: headless Chromium opens the printed token
# address, gets the session cookie by the redirect, loads the page and sees its
# own-origin POST to /ipc answered: the real page draws the project stored in the
# database (only the answer of list_projects brings its title), the placeholder
# page its project count.
set -uo pipefail
cd "$(dirname "$0")/../.."
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: browser test (no chromium)"
  exit 0
fi
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
XDG_DATA_HOME=$work/data VESPREL_SERVE_TOKEN=browser-test ./build/vesprel-corvane --serve 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 200); do grep -q '^Serving on ' "$work/err" && break; sleep 0.1; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/?token=browser-test' "$work/err") || { echo "FAIL: no address"; exit 1; }
if [ -f ui/package.json ]; then
  db=$(sed -n 's/^Database initialized at "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$work/out")
  [ -f "$db" ] || { echo "FAIL: no database file"; exit 1; }
  sqlite3 "$db" "INSERT INTO projects (id, title, created_at, updated_at) VALUES
    ('p-browser', 'Lantern Harbour', '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')" ||
    { echo "FAIL: could not store a project"; exit 1; }
fi
dom=$(timeout 90 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
  --virtual-time-budget=5000 --dump-dom "$url" 2>/dev/null)
if [ -f ui/package.json ]; then
  for text in 'Welcome back, Author!' 'Lantern Harbour' 'You have 1 active project'; do
    echo "$dom" | grep -qF "$text" || { echo "FAIL: no \"$text\" on the page"; echo "$dom" | head -30; exit 1; }
  done
else
  echo "$dom" | grep -q 'Projects: 0' || { echo "FAIL: the page's command was not answered"; echo "$dom" | head -30; exit 1; }
fi
kill "$pid"
wait "$pid"
status=$?
pid=
[ $status = 0 ] || { echo "FAIL: exit status $status after SIGTERM"; exit 1; }
echo "browser test: passed"
