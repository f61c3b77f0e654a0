#!/usr/bin/env bash
# The desktop window under Xvfb: it opens with its title and size, keeps its
# minimum size, shows the page through its own scheme (with the placeholder page,
# a bridge round trip turns a corner gold, and on the second start local storage
# kept from the first turns its neighbour teal), and a user's close lets the page's
# close hook finish its requests, then ends the program with status 0; so does a
# stop signal (the third start: SIGHUP, and SIGINT for the placeholder page, whose
# close hook shows it ran; SIGTERM and SIGQUIT are in the WebDriver test), while
# SIGUSR2 and SIGPIPE before it leave the window open (SIGUSR1 is the web
# engine's own). The program
# runs with its own page; the same program built with the placeholder page runs
# too, since only that page reports the bridge, the storage and the close hook.
set -uo pipefail
cd "$(dirname "$0")/../.."
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: window test (no xvfb-run)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
placeholder=1
[ -f ui/package.json ] && placeholder=0
runs=("$PWD/build/vesprel-corvane:$placeholder")
[ -x build/vesprel-corvane-placeholder ] && runs+=("$PWD/build/vesprel-corvane-placeholder:1")

for run in "${runs[@]}"; do
export PROGRAM=${run%:*} PLACEHOLDER=${run##*:}
export WORK=$work/$(basename "$PROGRAM")
mkdir -p "$WORK"
for start in 1 2 3; do
export START=$start
xvfb-run -a -s "-screen 0 1600x1000x24" bash -s <<'INNER' || exit 1
set -uo pipefail
fail() { echo "FAIL: $*"; cat "$WORK/err" 2>/dev/null | tail -20; exit 1; }
if command -v openbox >/dev/null 2>&1; then openbox >/dev/null 2>&1 & sleep 1; fi
XDG_DATA_HOME=$WORK/data XDG_CACHE_HOME=$WORK/cache "$PROGRAM" >"$WORK/out" 2>"$WORK/err" &
pid=$!
for _ in $(seq 1 200); do grep -q '^Database initialized at ' "$WORK/out" && break; sleep 0.1; done
grep -q '^Database initialized at ' "$WORK/out" || fail "no start-up line"
sleep 2
kill -0 $pid 2>/dev/null || fail "the window did not stay up"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "more than one line on stdout"

info=$(xwininfo -name "Vesprel Corvane" 2>/dev/null) || fail "no window titled Vesprel Corvane"
width=$(echo "$info" | awk '/Width:/ {print $2}')
height=$(echo "$info" | awk '/Height:/ {print $2}')
[ "$width" = 1280 ] && [ "$height" = 800 ] || fail "inner size ${width}x${height}, expected 1280x800"

# ImageMagick's own convert, not any other program of that name earlier in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
if command -v import >/dev/null 2>&1; then
  id=$(echo "$info" | awk '/Window id:/ {print $4}')
  ok=0
  for _ in $(seq 1 50); do
    import -window "$id" "$WORK/shot.png" 2>/dev/null
    if [ "$PLACEHOLDER" = 1 ]; then
      corner=$("$convert" "$WORK/shot.png" -format '%[hex:p{1270,10}]' info: 2>/dev/null)
      storage=$("$convert" "$WORK/shot.png" -format '%[hex:p{1220,10}]' info: 2>/dev/null)
      case "$corner" in C0392B*) fail "the bridge answered with an error" ;; esac
      if [[ $corner == C17F3E* ]]; then
        [ "$START" = 1 ] && { ok=1; break; }
        [[ $storage == 3A6478* ]] && { ok=1; break; }
      fi
    else
      colours=$("$convert" "$WORK/shot.png" -format '%k' info: 2>/dev/null)
      [ "${colours:-1}" -gt 4 ] && { ok=1; break; }
    fi
    sleep 0.2
  done
  [ $ok = 1 ] || fail "the page did not show (or the bridge did not answer)"
fi

if command -v wmctrl >/dev/null 2>&1; then
  wmctrl -r "Vesprel Corvane" -e 0,10,10,300,200
  sleep 1
  info=$(xwininfo -name "Vesprel Corvane")
  width=$(echo "$info" | awk '/Width:/ {print $2}')
  height=$(echo "$info" | awk '/Height:/ {print $2}')
  [ "$width" -ge 900 ] && [ "$height" -ge 600 ] || fail "shrunk below the minimum: ${width}x${height}"
  how="closing the window"
  signal=HUP
  [ "$PLACEHOLDER" = 1 ] && signal=INT
  if [ "$START" = 3 ]; then
    # Signals that ask nothing of the window leave it open.
    for stray in USR2 PIPE; do kill -$stray $pid; done
    sleep 1
    kill -0 $pid 2>/dev/null || fail "SIGUSR2 or SIGPIPE ended the program"
    how="SIG$signal"
    kill -$signal $pid
  else
    wmctrl -c "Vesprel Corvane"
  fi
  for _ in $(seq 1 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "$how did not end the program"; }
  wait $pid
  status=$?
  [ $status = 0 ] || fail "exit status $status after $how"
  if [ "$PLACEHOLDER" = 1 ]; then
    [ "$(cat "$WORK/data/com.vesprel.corvane/placeholder-closed.txt" 2>/dev/null)" = closed ] ||
      fail "the page's close hook did not finish its write before the end"
    rm -f "$WORK/data/com.vesprel.corvane/placeholder-closed.txt"
  fi
else
  kill $pid
  wait $pid
fi
echo "window test: $(basename "$PROGRAM"), start $START passed"
INNER
done
done
