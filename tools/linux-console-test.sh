#!/usr/bin/env bash
# quickkeys on the real Linux console: the kernel's vgacon in VGA text
# mode 80x25 under qemu (TCG, no KVM needed), TERM=linux on tty1, what it
# shows read back from the VGA over QMP (tests/linux_console/run_cases.py).
# Builds quickkeys in build-linux-console (JOBS parallel jobs) and runs the
# cases there; the initramfs and the guest kernel's log stay in
# build-linux-console/linux-console/. LINUX_CONSOLE_KERNEL names another
# kernel image than the newest /boot/vmlinuz-* (which only root may read).
# Needs tools/install-test-deps.sh (qemu-system-x86, linux-image-amd64,
# busybox-static, python3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-linux-console
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF \
  -DBUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs" --target quickkeys
kernel=()
[ -z "${LINUX_CONSOLE_KERNEL:-}" ] || kernel=(--kernel "$LINUX_CONSOLE_KERNEL")
# -B: no bytecode caches left in the source tree.
python3 -B tests/linux_console/run_cases.py --quickkeys "$build/quickkeys/launcher/quickkeys" \
  --work "$build/linux-console" "${kernel[@]}"
