# 64-bit big-endian IBM Z (Debian s390x), under qemu-s390x.
set(CROSS_PROCESSOR s390x)
set(CROSS_TRIPLET s390x-linux-gnu)
set(CROSS_MULTIARCH s390x-linux-gnu)
set(CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
