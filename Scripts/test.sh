#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed, builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it through CTest.
set -euo pipefail
Root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$Root/Scripts/setup.sh"
cmake -S "$Root" -B "$Root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BUILD_TESTS=ON -DTAVRIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$Root/build/test"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
Jobs="$(nproc 2>/dev/null || echo 4)"
cd "$Root/build/test"
exec ctest --output-on-failure -j "$Jobs" "$@"
