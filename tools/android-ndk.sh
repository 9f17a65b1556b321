#!/usr/bin/env bash
# Builds libpim.so for the Android ABIs named (arm64-v8a, armeabi-v7a, x86_64) with the NDK in
# ANDROID_NDK, into build/android/ndk/<abi>/libpim.so. Called by tools/android.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=${ANDROID_NDK:?set ANDROID_NDK to the NDK folder}/build/cmake/android.toolchain.cmake
[ -f "$toolchain" ] || { echo "android-ndk: no CMake toolchain file at $toolchain" >&2; exit 1; }

# The library plays its sound through SDL2's audio device. SDL2's Android port is made to be the
# app's host itself: it defines JNI_OnLoad (so does libpim.so) and its audio thread calls SDL's own
# Java classes, which this app does not carry. Until the engine has an audio output of Android's
# own (AAudio or OpenSL ES) beside the SDL one, a libpim.so built here could not link, or would not
# run; say so rather than pack a library that fails on the phone.
echo "android-ndk: libpim.so cannot be built for Android yet: its sound output is SDL2's audio" \
    "device, whose Android port needs SDL's own JNI_OnLoad and Java classes. The engine needs an" \
    "Android audio output first (README, \"The Android app\")." >&2
exit 1
