#!/usr/bin/env bash
# A bounded libFuzzer run over the argument reader and the JSON writer.
set -euo pipefail
cd "$(dirname "$0")/../.."
FUZZ_SECONDS="${FUZZ_SECONDS:-60}" bash scripts/fuzz.sh
