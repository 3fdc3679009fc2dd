#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed (with Debian's clang), builds the whole test suite with
# clang, optimised and without sanitizers, in build/clang, and runs it through CTest. The engine
# builds the plug-in with clang on Linux, so what only GCC accepts must not creep in.
set -euo pipefail
Root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$Root/Scripts/setup.sh" clang
cmake -S "$Root" -B "$Root/build/clang" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DTAVRIN_SANITIZE=OFF -DTAVRIN_BUILD_TESTS=ON -DTAVRIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$Root/build/clang"
Jobs="$(nproc 2>/dev/null || echo 4)"
cd "$Root/build/clang"
exec ctest --output-on-failure -j "$Jobs" "$@"
