#!/usr/bin/env bash
# Builds libpim.so for the Android ABIs named (arm64-v8a, armeabi-v7a, x86_64) with the NDK in
# ANDROID_NDK, into build/android/ndk/<abi>/libpim.so. Called by tools/android.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=${ANDROID_NDK:?set ANDROID_NDK to the NDK folder}/build/cmake/android.toolchain.cmake
[ -f "$toolchain" ] || { echo "android-ndk: no CMake toolchain file at $toolchain" >&2; exit 1; }

# The app plays the sound itself (AudioTrack, pulling the mixer through nativeFillAudio), but the
# library still links SDL2 on the JNI path: SoundStream converts with SDL's audio streams and
# LoadThread starts SDL threads. SDL2's Android port is made to be the app's host itself (its own
# JNI_OnLoad and Java classes, which this app does not carry), and no per-ABI build of SDL2 and the
# other dependencies exists yet; say so rather than pack a library that fails on the phone.
echo "android-ndk: libpim.so cannot be built for Android yet: the library still links SDL2" \
    "(SoundStream's rate conversion, LoadThread's threads), whose Android port brings its own" \
    "JNI_OnLoad and Java classes, and its dependencies are not built per ABI (README," \
    "\"The Android app\")." >&2
exit 1
