#!/usr/bin/env bash
# A stop signal in the first moments of a window start, before the database is
# open (while the data folder is claimed, while the display is opened), ends the
# start as a close does: status 0, and nothing opened. Each stop signal, on the
# whole machine and with the program on one CPU. The signal is sent from inside
# the program at that point (tests/fixtures/stop_at_start.c), so the moment is
# hit however fast the machine is.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
for tool in xvfb-run taskset timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: window early-stop test (no $tool)"
    exit 0
  fi
done
export PRELOAD=$PWD/build/tests/libvesprel_stop_at_start.so PROGRAM=$PWD/build/vesprel-corvane
[ -f "$PRELOAD" ] || { echo "SKIP: window early-stop test (no $PRELOAD)"; exit 0; }
WORK=$(mktemp -d)
export WORK
trap 'rm -rf "$WORK"' EXIT
xvfb-run -a -s "-screen 0 1600x1000x24" bash -s <<'INNER' || exit 1
set -uo pipefail
fail() { echo "FAIL: $*"; tail -20 "$WORK/err"; exit 1; }
one_cpu=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
for cpus in "" "taskset -c $one_cpu"; do
  for point in flock gtk_init_check; do
    for signal in TERM INT HUP QUIT; do
      how="SIG$signal during $point (${cpus:-whole machine})"
      XDG_DATA_HOME=$WORK/data XDG_CACHE_HOME=$WORK/cache LD_PRELOAD=$PRELOAD VESPREL_STOP_IN=$point \
        VESPREL_STOP_SIGNAL=$(kill -l "$signal") timeout 60 $cpus "$PROGRAM" >"$WORK/out" 2>"$WORK/err"
      status=$?
      [ $status = 0 ] || fail "$how: exit status $status"
      [ ! -s "$WORK/out" ] || fail "$how: the start went on to open the database"
    done
  done
done
echo "window early-stop test passed"
INNER
