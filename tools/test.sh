#!/usr/bin/env bash
# Installs the test dependencies, builds everything and runs every test,
# with JOBS parallel build jobs and TEST_JOBS tests at a time (by default
# one per core each).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-test-deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"${TEST_JOBS:-$jobs}"
