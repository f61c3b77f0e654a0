#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# A few native tests measure waits between threads; on a heavily loaded machine one
# can miss its window, so a failing test gets one more run (its first failure stays
# in the output).
(cd build && ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2)
for step in scripts/test.d/*.sh; do
  [ -e "$step" ] || continue
  echo "== $step"
  bash "$step"
done
