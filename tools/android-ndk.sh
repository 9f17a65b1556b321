#!/usr/bin/env bash
# Builds libpim.so for the Android ABIs named (arm64-v8a, armeabi-v7a, x86_64) with the NDK in
# ANDROID_NDK: for each ABI its libraries first (tools/deps.sh android ABI), then the library with
# the NDK's CMake toolchain file (ANDROID_PLATFORM android-$PIM_ANDROID_MIN_SDK, default 21, the
# app's minSdk; libc++ linked in statically), stripped, into build/android/ndk/<abi>/libpim.so.
# Called by tools/android.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=${ANDROID_NDK:?set ANDROID_NDK to the NDK folder}/build/cmake/android.toolchain.cmake
[ -f "$toolchain" ] || { echo "android-ndk: no CMake toolchain file at $toolchain" >&2; exit 1; }
(($#)) || { echo "android-ndk: name the ABIs to build" >&2; exit 2; }
# CMake and Ninja, and what tools/deps.sh fetches and unpacks Debian's sources with.
tools/install-packages.sh android-ndk cmake ninja-build pkg-config dpkg-dev patch xz-utils bzip2
export ANDROID_PLATFORM=android-${PIM_ANDROID_MIN_SDK:-21}
jobs=${PIM_JOBS:-$(nproc)}
for abi; do
    echo "android-ndk: $abi"
    tools/deps.sh android "$abi"
    out=build/android/ndk/$abi
    build=$out/build
    mkdir -p "$out"
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(realpath "$toolchain")" -DANDROID_ABI="$abi" \
        -DANDROID_PLATFORM="$ANDROID_PLATFORM" -DANDROID_STL=c++_static -DCMAKE_BUILD_TYPE=Release \
        -DPIM_DEPS="$PWD/build/deps/android-$abi/prefix" >"$out.configure.log" 2>&1 ||
        { tail -40 "$out.configure.log"; exit 1; }
    cmake --build "$build" -j"$jobs" --target pim
    # The toolchain's strip (the NDK's llvm-strip), as CMake found it.
    strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
    "${strip:-strip}" --strip-unneeded -o "$out/libpim.so" "$build/libpim.so"
    echo "android-ndk: $out/libpim.so ($(du -k "$out/libpim.so" | cut -f1) KB)"
done
