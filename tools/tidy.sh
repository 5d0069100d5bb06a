#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy; tests/.clang-tidy narrows them
# for the tests) over the programs', libraries', tests', fuzz targets' and
# benchmarks' sources, with the compile commands of a clang configuration
# in build-tidy/ (configured only: clang-tidy compiles each file itself),
# JOBS files at a time (by default as many as the machine has cores).
# Every finding is an error; prints them and fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests and the benchmarks on, so that their files (and the fuzz
# targets, built as the tests' replays) have compile commands.
CXX=clang++ cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=ON \
  -DBUILD_BENCHMARKS=ON >/dev/null
# clang-tidy counts on standard error the warnings it suppresses in the
# system headers ("N warnings generated."): only its findings are shown.
git ls-files -- '*.cpp' ':!tools/**' |
  xargs -P "${JOBS:-$(nproc)}" -n 4 clang-tidy -p build-tidy --quiet 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
