# 32-bit ARM Linux, hard-float (Debian's arm-linux-gnueabihf cross compiler and armhf multiarch
# libraries; ARMv7 with VFPv3-D16, Debian's baseline for armhf).
set(PIM_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PIM_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-multiarch.cmake)
