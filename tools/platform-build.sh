#!/usr/bin/env bash
# Builds and tests the project for one other platform, in build-TARGET:
#   i386     32-bit x86 with Debian's cross compiler; the whole suite runs
#            natively (an amd64 kernel runs i386 programs).
#   armhf    32-bit ARM and s390x 64-bit big-endian, cross-built; their tests
#   s390x    run under qemu-user, except those that start a program built
#            here (labels "pty" and "program"): without binfmt_misc the
#            kernel cannot start a foreign program, so a guest's exec fails.
#   libcxx   clang with libc++ and a GoogleTest built for it from
#            /usr/src/googletest (Debian's is built for libstdc++); the
#            whole suite.
#   deb      the Debian package from a clean copy of HEAD (its build runs
#            the suite), checked by lintian, installed with apt-get, bbslistc
#            run from the installed examples, then purged; nothing of it
#            may be left.
# Every build has warnings as errors (the package's must have none). JOBS
# sets the parallel build jobs, TEST_JOBS the tests run at a time (by
# default one per core each).
# Needs tools/install-test-deps.sh and tools/install-platform-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: platform-build.sh i386|armhf|s390x|libcxx|deb}
jobs=${JOBS:-$(nproc)}
test_jobs=${TEST_JOBS:-$jobs}
build=build-$target

cross_build() {
  local arch=$1
  shift
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$test_jobs" "$@"
}

libcxx_build() {
  local gtest=$PWD/$build/googletest
  cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DCMAKE_INSTALL_PREFIX="$gtest/install"
  cmake --build "$gtest/build" -j"$jobs"
  cmake --install "$gtest/build" >/dev/null
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DCMAKE_PREFIX_PATH="$gtest/install"
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$test_jobs"
}

deb_build() {
  local version arch deb files board root=$PWD as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  version=$(dpkg-parsechangelog -l debian/changelog -S Version)
  arch=$(dpkg --print-architecture)
  rm -rf "$build"
  mkdir -p "$build/source"
  git archive HEAD | tar -x -C "$build/source"
  # debhelper takes one job count for the build and the tests alike.
  (cd "$build/source" && DEB_BUILD_OPTIONS="parallel=$test_jobs" dpkg-buildpackage -us -uc -b) 2>&1 |
    tee "$build/package-build.log"
  # Debian's build flags (hardening, _FORTIFY_SOURCE) warn of more than the
  # project's own builds do; the package builds without warnings as errors,
  # so they are looked for here.
  if grep -E '\.(cpp|h):[0-9]+:[0-9]+: warning:' "$build/package-build.log"; then
    echo "the package's build has warnings"
    return 1
  fi
  deb=$PWD/$build/corvance-tools_${version}_${arch}.deb
  echo "== lintian"
  lintian --fail-on error,warning "$deb"
  echo "== the package's files"
  dpkg-deb -c "$deb"

  "${as_root[@]}" apt-get install -y "$deb"
  files=$(dpkg-query -L corvance-tools)
  # bbslistc as installed, on a copy of the installed sample board: the
  # listing of the program as built, on a copy of the sample in the tree.
  board=$PWD/$build/board
  cp -r /usr/share/doc/corvance-tools/examples/board "$board"
  cp -r samples/board "$build/board-built"
  (cd "$board" && bbslistc)
  (cd "$build/board-built" && "$root/$build"/source/obj-*/bbslistc/bbslistc >/dev/null)
  [ -s "$board/HS-BBSL.ANS" ] || { echo "bbslistc wrote no listing"; return 1; }
  cmp "$board/HS-BBSL.ANS" "$build/board-built/HS-BBSL.ANS"
  echo "== the installed bbslistc wrote $(stat -c %s "$board/HS-BBSL.ANS") bytes, as the built one"
  bbslist --version
  bbslist check "$board/BBSLIST.DAT"
  # The interpreter for COMSPEC is found where the programs are, as the
  # documentation names it, and runs a command with its status.
  local comspec status=0
  comspec=$(command -v quickkeys-comspec)
  [ "$comspec" = /usr/bin/quickkeys-comspec ] || { echo "quickkeys-comspec not in /usr/bin"; return 1; }
  "$comspec" /C 'exit 3' </dev/null || status=$?
  [ "$status" -eq 3 ] || { echo "quickkeys-comspec gave exit status $status for exit 3"; return 1; }

  "${as_root[@]}" apt-get purge -y corvance-tools
  if dpkg-query -W -f='${Status}' corvance-tools 2>/dev/null | grep -q installed; then
    echo "corvance-tools is still installed"
    return 1
  fi
  # The directories the package shares with others stay; its own files,
  # links and its documentation directory must be gone.
  local left=0
  while IFS= read -r path; do
    case "$path" in
      /usr/share/doc/corvance-tools | /usr/share/doc/corvance-tools/*) ;;
      *) [ -d "$path" ] && [ ! -L "$path" ] && continue ;;
    esac
    if [ -e "$path" ] || [ -L "$path" ]; then
      echo "left after purge: $path"
      left=1
    fi
  done <<<"$files"
  [ "$left" -eq 0 ] && echo "== purged: nothing of corvance-tools is left"
  return "$left"
}

case "$target" in
  i386) cross_build i386 ;;
  armhf | s390x) cross_build "$target" -LE 'pty|program' ;;
  libcxx) libcxx_build ;;
  deb) deb_build ;;
  *)
    echo "unknown target $target" >&2
    exit 2
    ;;
esac
