#!/usr/bin/env bash
# Builds bbslistc, runs it on a copy of the sample board directory and
# shows the listing it wrote (in ANSI: the sample has ANSI.FLG).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target bbslistc >/dev/null
board=build-demo/board
rm -rf "$board" && mkdir -p "$board" && cp -p samples/board/* "$board"/
(cd "$board" && ../bbslistc/bbslistc)
echo "--- $board/HS-BBSL.ANS:"
cat "$board/HS-BBSL.ANS"
