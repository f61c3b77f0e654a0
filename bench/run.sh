#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures (extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=CountWords). Every pair alternates ours
# and its floor round by round on the same file (bench/interleaved.h) and prints one
# line: the ratio ours / floor, its median and min, the goal and the verdict.
#   count_words:          against a memchr scan of the same 10 MB (goal <= 4) and
#                         wc -w on them (goal <= 1/3: at least three times faster)
#   fetch_canvas_data, list_project_scenes, list_projects, update_scene:
#                         against the raw SQLite C API doing the same reads/writes
#   dispatch:             8 threads through the task pool against the same command
#                         run inline on 8 threads (goal <= 2: at least half the rate)
#   memory:               resident memory kept after large answers (goal <= 64 MB)
#   connection settings:  temp_store, cache_size and mmap_size on the three large
#                         reads against the connection as the program opens it
#                         (below 1: the setting helps)
# Then the page benchmarks (bench/page/run.sh) print their ratios to floors measured
# in the same browser run. BENCH_PAGE=0 skips them. Last the window benchmark
# (bench/window/run.sh): what a key costs in the real window against a bare
# contenteditable in the same window. BENCH_WINDOW=0 skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
./build/bench/vesprel_bench --benchmark_counters_tabular=true "$@"
if [ "${BENCH_PAGE:-1}" != 0 ] && [ -d ui/node_modules ] && ls bench/page/*.bench.ts >/dev/null 2>&1; then
  bash bench/page/run.sh
fi
if [ "${BENCH_WINDOW:-1}" != 0 ] && [ -d ui/node_modules ] && [ -x build/vesprel-corvane ]; then
  bash bench/window/run.sh
fi
