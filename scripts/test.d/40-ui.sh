#!/usr/bin/env bash
# The page's own checks: formatting, lint, types and the unit tests.
set -euo pipefail
cd "$(dirname "$0")/../../ui"
npm run --silent format:check
npm run --silent lint
npm run --silent typecheck
npm test --silent
