#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the programs' and
# libraries' sources, with the compile commands of a clang configuration in
# build-tidy/ (configured only: clang-tidy compiles each file itself).
# Every finding is an error; prints them and fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=clang++ cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF \
  -DBUILD_BENCHMARKS=OFF >/dev/null
# clang-tidy counts on standard error the warnings it suppresses in the
# system headers ("N warnings generated."): only its findings are shown.
git ls-files -- '*.cpp' ':!tests/**' ':!fuzz/**' ':!bench/**' ':!tools/**' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build-tidy --quiet 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
