#!/usr/bin/env bash
# Peak resident set size and time of bbslist import for 1 K, 1 M and 20 M
# lines of text, valid board lines and blank lines (each an error), with
# the build's bbslist. The texts and lists are made in WORK_DIR (default
# BUILD_DIR/bench/bbslist/work); 20 M valid lines make a list of 4.9 GB.
#   bash bench/bbslist/run.sh BUILD_DIR [LINES...]
# Goal: peak memory flat (a few MB) at every size.
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR [LINES...]}" && pwd)
shift
lines=("$@")
[ ${#lines[@]} -gt 0 ] || lines=(1000 1000000 20000000)
cmake --build "$build" --target bbslist bbslist_import_bench >/dev/null
work=${WORK_DIR:-$build/bench/bbslist/work}
rm -rf "$work" && mkdir -p "$work"
"$build/bench/bbslist/bbslist_import_bench" "$build/bbslist/bbslist" "$work" "${lines[@]}"
rm -rf "$work"
