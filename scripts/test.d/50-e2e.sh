#!/usr/bin/env bash
# The page end to end: the built program in its loopback HTTP mode, driven through
# Debian's Chromium. Screenshots of the main views go to build/e2e-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -x build/vesprel-corvane ]; then
  echo "build/vesprel-corvane is missing: run scripts/build.sh first" >&2
  exit 1
fi
cd ui
npm run --silent e2e
