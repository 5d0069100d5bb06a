#!/usr/bin/env bash
# Draws the README's pictures with ansilove (Debian package ansilove):
# docs/images/menu.png, quickkeys' menu, and docs/images/listing.png, the
# ANSI listing bbslistc writes for the sample board directory.
#
# ansilove is given each screen as it should look, one row per line with
# its colours and no cursor movement (tools/pictures/picture_rows): fed
# the listing itself, it would misplace the separator art, whose
# cursor-up after an automatic wrap at column 80 lands a row low there.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ansilove >/dev/null || { echo "make-pictures: ansilove is not installed" >&2; exit 1; }

build=build-pictures
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  -DBUILD_PICTURE_TOOL=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target picture_rows bbslistc >/dev/null

work="$build/pictures"
rm -rf "$work" && mkdir -p "$work/board" docs/images
cp -p samples/board/* "$work/board"/
(cd "$work/board" && "$OLDPWD/$build/bbslistc/bbslistc" >/dev/null)

"$build/tools/pictures/picture_rows" menu >"$work/menu.ans"
"$build/tools/pictures/picture_rows" listing "$work/board/HS-BBSL.ANS" >"$work/listing.ans"

ansilove -q -c 80 -o docs/images/menu.png "$work/menu.ans"
ansilove -q -c 80 -o docs/images/listing.png "$work/listing.ans"
echo "docs/images/menu.png docs/images/listing.png"
