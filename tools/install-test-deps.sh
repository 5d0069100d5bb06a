#!/usr/bin/env bash
# Installs from Debian's packages what the build and the tests need:
# the terminfo library's headers (libncurses-dev), GoogleTest, libvterm
# (the terminal emulator the tests read screens with), GNU screen and the
# terminfo entries of ncurses-term and kitty-terminfo (terminals the tests
# run the programs in, or read the entries of),
# clang with its runtime (the fuzz targets), clang-format (the layout
# check) and clang-tidy (the code check), mandoc (the man pages' check),
# gnumeric and LibreOffice Calc (the spreadsheet round trips), the real terminals the key tests type at on
# an X server of their own (Xvfb, xdotool, PuTTY's pterm, xterm, st, and a
# font; kitty with the OpenGL it renders through and fontconfig, logged in
# with ssh to an sshd of the test's own), and for the Linux console's test (tools/linux-console-test.sh)
# qemu, a kernel, busybox and python3. Runs apt-get as root, or through
# sudo.
set -euo pipefail
packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libvterm-dev clang
  libclang-rt-14-dev clang-format clang-tidy gnumeric libreoffice-calc-nogui mandoc screen ncurses-term
  kitty-terminfo xvfb xdotool pterm xterm stterm fonts-dejavu-core
  kitty libgl1 libglx-mesa0 libgl1-mesa-dri libfontconfig1 openssh-server openssh-client
  qemu-system-x86 linux-image-amd64 busybox-static python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update || true
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
