#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed, builds the demonstration game and runs it headless: by
# default its scripted session, with the arguments passed on ("-help" lists the flags).
set -euo pipefail
Root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$Root/Scripts/setup.sh"
cmake -S "$Root" -B "$Root/build/demo" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$Root/build/demo" --target TavrinBuildingDemo
cd "$Root"
exec "$Root/build/demo/Platform/DemoRunner/TavrinBuildingDemo" "$@"
