#!/usr/bin/env bash
# Builds the fuzz target for the argument reader and the JSON writer with clang's
# libFuzzer and sanitizers into build-fuzz/, then runs it for a bounded time
# (FUZZ_SECONDS, default 60). The corpus grows in build-fuzz/corpus from fuzz/seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus"
sources=(fuzz/args_json_fuzz.cpp src/lib/args.cpp src/lib/args_body.cpp src/lib/json_out.cpp src/lib/record.cpp src/lib/count_words.cpp)
binary="$out/args_json_fuzz"
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" src/lib/*.h -newer "$binary" 2>/dev/null)" ]; then
  clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -Isrc "${sources[@]}" -o "$binary"
fi
"$binary" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus" fuzz/seeds 2>&1 | tail -n 60
