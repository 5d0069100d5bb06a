#!/usr/bin/env bash
# Installs from Debian's packages what the builds for other platforms need
# (see tools/platform-build.sh): the cross compilers for i386, armhf and
# s390x with those architectures' GoogleTest, libvterm, terminfo library
# and run-time libraries (multiarch), qemu-user to run the armhf and s390x tests, libc++
# for the clang build, and debhelper, dpkg-dev and lintian for the Debian
# package. Runs apt-get as root, or through sudo.
set -euo pipefail
foreign=(i386 armhf s390x)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

added=0
for arch in "${foreign[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${as_root[@]}" dpkg --add-architecture "$arch"
    added=1
  fi
done
[ "$added" -eq 0 ] || "${as_root[@]}" apt-get update || true

packages=(qemu-user libc++-dev libc++abi-dev debhelper dpkg-dev lintian googletest)
# The multiarch C library must be of the very version the machine's own
# has (the packages share their files); the security archive may carry a
# newer one for some architectures only.
# The terminfo library comes as its run-time package (libtinfo6): the
# headers are the machine's own (libncurses-dev, the same on every
# architecture), and libncurses-dev:ARCH would want that architecture's
# libc6-dev and kernel headers of the very versions the machine has, which
# the archive does not always hold.
libc_version=$(dpkg-query -W -f='${Version}' "libc6:$(dpkg --print-architecture)")
for arch in "${foreign[@]}"; do
  case "$arch" in
    i386) triplet=i686-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    s390x) triplet=s390x-linux-gnu ;;
  esac
  packages+=("g++-$triplet" "libc6:$arch=$libc_version" "libstdc++6:$arch"
    "libgtest-dev:$arch" "libgmock-dev:$arch" "libvterm-dev:$arch" "libtinfo6:$arch")
done

missing=()
for p in "${packages[@]}"; do
  name=${p%%=*}
  want=${p#*=}
  [ "$want" = "$p" ] && want=
  have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
  case "$have" in
    "install ok installed ${want}"*) ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
