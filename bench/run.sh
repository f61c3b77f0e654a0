#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures (extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=CountWords).
#   BM_CountWords:       MB/s of count_words on 10 MB of scene HTML, beside wc -w
#                        (x_wc: times faster) and a memchr scan (memchr_x: times slower)
#   BM_FetchCanvasData:  ms per call on a large project; x_raw: against the same 14
#                        result sets read with the raw SQLite C API (target < 1.5)
#   BM_Dispatch*:        commands per second (items_per_second) from 8 threads
# Then the page benchmarks (bench/page/run.sh) print their ratios to floors measured
# in the same browser run. BENCH_PAGE=0 skips them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
./build/bench/vesprel_bench --benchmark_counters_tabular=true "$@"
if [ "${BENCH_PAGE:-1}" != 0 ] && [ -d ui/node_modules ] && ls bench/page/*.bench.ts >/dev/null 2>&1; then
  bash bench/page/run.sh
fi
