# 64-bit ARM Linux (Debian's aarch64-linux-gnu cross compiler and arm64 multiarch libraries).
set(PIM_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PIM_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-multiarch.cmake)
