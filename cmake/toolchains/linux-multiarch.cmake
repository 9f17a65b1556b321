# What the Debian cross builds share: the triple's compilers, the target's libraries and pkg-config
# files from the multiarch folders under /usr, and qemu-user to run what was built (ctest, test
# discovery, and the tests that start the player). The target's dynamic loader is installed where
# qemu looks for it, so no sysroot is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PIM_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PIM_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PIM_CROSS_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${PIM_CROSS_QEMU})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${PIM_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
