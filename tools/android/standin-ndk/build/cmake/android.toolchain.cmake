# A stand-in for an Android NDK's CMake toolchain file (ANDROID_NDK=tools/android/standin-ndk), so
# that the Android build's scripts and CMake branches run where no NDK can be had: for each ABI
# Debian's compiler of that processor (arm64-v8a: aarch64-linux-gnu, armeabi-v7a:
# arm-linux-gnueabihf, x86_64: the build machine's), ANDROID set as the NDK's file sets it, jni.h
# from the JDK (the NDK's sysroot has its own) and Debian's build of Android's liblog. What comes out
# is a Linux library: it shows that the scripts, the per-ABI libraries and the link hold together,
# not that the library loads or runs on Android (bionic, the NDK's clang and libc++ are not used).
set(ANDROID TRUE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ANDROID_ABI) # the compiler checks' projects too
set(PIM_ROOT ${CMAKE_CURRENT_LIST_DIR}/../../../../..)
if(ANDROID_ABI STREQUAL "arm64-v8a")
    include(${PIM_ROOT}/cmake/toolchains/linux-arm64.cmake)
elseif(ANDROID_ABI STREQUAL "armeabi-v7a")
    include(${PIM_ROOT}/cmake/toolchains/linux-armhf.cmake)
elseif(ANDROID_ABI STREQUAL "x86_64")
    set(PIM_CROSS_TRIPLE x86_64-linux-gnu)
else()
    message(FATAL_ERROR "the stand-in NDK knows no ABI '${ANDROID_ABI}' (arm64-v8a, armeabi-v7a, x86_64)")
endif()
# What an NDK's sysroot gives every compile and link: jni.h, and liblog to link against.
set(PIM_STANDIN_JNI /usr/lib/jvm/java-17-openjdk-amd64/include)
set(CMAKE_C_FLAGS_INIT "-I${PIM_STANDIN_JNI} -I${PIM_STANDIN_JNI}/linux")
set(CMAKE_CXX_FLAGS_INIT "-I${PIM_STANDIN_JNI} -I${PIM_STANDIN_JNI}/linux")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L/usr/lib/${PIM_CROSS_TRIPLE}/android")
# The NDK's file reads these; the stand-in has no use for them.
set(PIM_STANDIN_UNUSED ${ANDROID_PLATFORM} ${ANDROID_STL})
