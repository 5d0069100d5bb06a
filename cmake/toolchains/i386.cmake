# 32-bit x86 (Debian i386), which runs natively on an amd64 machine.
set(CROSS_PROCESSOR i686)
set(CROSS_TRIPLET i686-linux-gnu)
set(CROSS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
