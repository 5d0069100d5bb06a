#!/usr/bin/env bash
# Installs what the build needs (cmake, make, g++ and the terminfo
# library's headers, libncurses-dev, from Debian's packages, through sudo
# unless root), builds the three programs without the tests,
# makes the sample board's BBSLIST.DAT from its text with bbslist, runs
# bbslistc on a copy of the sample board directory and shows the listing it
# wrote (in ANSI: the sample has ANSI.FLG).
#
# On a terminal it then offers the launcher: quickkeys on the same copy,
# with COMSPEC set to tools/comspec.sh and a stand-in corvance on PATH that
# names the tool a real package would start and waits for Enter. Without a
# terminal it ends after the listing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ libncurses-dev)
if command -v dpkg-query >/dev/null; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "demo: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update || true
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
else
  for tool in cmake make g++; do
    command -v "$tool" >/dev/null || { echo "demo: $tool is needed (no apt-get here)" >&2; exit 1; }
  done
fi

build=build-demo
# The build's own output is shown: a first build takes a minute or so.
echo "--- building the three programs in $build:"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)" --target bbslistc bbslist quickkeys
root=$PWD
bin="$root/$build"

board="$build/board"
rm -rf "$board" && mkdir -p "$board" && cp -p samples/board/* "$board"/
cd "$board"
echo "--- bbslist import bbslist.tsv (the board list from its text):"
"$bin/bbslist/bbslist" import bbslist.tsv
"$bin/bbslist/bbslist" check
echo "--- bbslistc:"
"$bin/bbslistc/bbslistc"
echo "--- $board/HS-BBSL.ANS:"
cat HS-BBSL.ANS

if ! { [ -t 0 ] && [ -t 1 ]; }; then
  exit 0
fi

# A stand-in for the BBS package: it names the tool and waits for Enter.
mkdir -p "$bin/stand-in"
cat >"$bin/stand-in/corvance" <<'STANDIN'
#!/bin/sh
echo
echo "Here the corvance BBS package would run: corvance $*"
printf 'Press Enter to go back to the menu. '
read -r _
STANDIN
chmod +x "$bin/stand-in/corvance"

echo
printf 'Start the launcher, quickkeys, on the sample board? (U, S, M, C start a tool, Q quits) [Y/n] '
read -r answer
case $answer in
  [nN]*) exit 0 ;;
esac
status=0
COMSPEC="$root/tools/comspec.sh" PATH="$bin/stand-in:$PATH" "$bin/quickkeys/launcher/quickkeys" || status=$?
echo
echo "quickkeys ended with exit status $status."
