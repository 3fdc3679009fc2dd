#!/bin/sh
# Remakes the project's generated content (the Rival's fort prefab under Content/Prefabs/) from the
# builder that makes it, then checks it. Run from anywhere; builds the test suite first.
set -e
cd "$(dirname "$0")/.."
./Scripts/setup.sh >/dev/null
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BUILD_TESTS=ON -DTAVRIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/test --target TavrinBuildingTests
TAVRIN_WRITE_CONTENT=1 ./build/test/Tests/TavrinBuilding/TavrinBuildingTests --gtest_filter='TavrinRivalFortContent.*'
