#!/usr/bin/env bash
# The native tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the tests that run threads under ThreadSanitizer, each in a build folder of its
# own (build-asan/, build-tsan/). Only the test program and the program it starts
# are built, without the window, the benchmarks or the page. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

build() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPREL_SANITIZE="$2" \
    -DVESPREL_WINDOW=OFF -DVESPREL_BENCH=OFF -DVESPREL_BUILD_PAGE=OFF >/dev/null
  cmake --build "$1" -j "$(nproc)" --target vesprel_tests
}

# These builds store the placeholder page, which names no script or style sheet for
# the page-files test to follow; the main build runs that test with the real page.
placeholder_only='^ShellHttp\.PageFiles$'

build build-asan address,undefined
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$(nproc)" -E "$placeholder_only")

# The tests whose work crosses threads: the task pool, the connection pool, commands
# at once, the loopback server's connections and the backups beside other commands.
build build-tsan thread
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$PWD/../tests/tsan.supp" ctest --output-on-failure -j "$(nproc)" \
  -R '^(TaskPool|Pool|StructureConcurrency|ShellHttp|BackupCommands)\.' -E "$placeholder_only")
