#!/usr/bin/env bash
# CI's run of the Android app's native build where no NDK can be had: tools/android.sh with the
# stand-in NDK (tools/android/standin-ndk: Debian's compiler for each ABI in place of the NDK's
# clang), so that every step an NDK build takes runs: each ABI's libraries from Debian's sources
# (tools/deps.sh), libpim.so per ABI through the build's Android branches, the libraries packed into
# lib/<abi>/ of the APK. Then the APK checks on each packed library (the contract with the dex, no
# SDL2), with the app's classes hosting the x86_64 one on this JVM. The APK of the README's test
# command is built again after, without native libraries.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh --install-only
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
packages=(android-liblog-dev)
for arch in arm64 armhf; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${as_root[@]}" dpkg --add-architecture "$arch"
    fi
    # What the link asks of the system besides the ABI's own libraries: the C and C++ libraries,
    # EGL, GLES2, zlib and Android's liblog.
    packages+=(libc6-dev:$arch libstdc++-12-dev:$arch libegl-dev:$arch libgles-dev:$arch zlib1g-dev:$arch
        android-liblog-dev:$arch)
done
tools/install-packages.sh android-standin g++-aarch64-linux-gnu g++-arm-linux-gnueabihf "${packages[@]}"
if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi
start=$(date +%s)
ANDROID_NDK=$PWD/tools/android/standin-ndk tools/android.sh
SDL_AUDIODRIVER=dummy tools/android-check.sh build/android/ndk/x86_64/build/libpim.so
echo "android-standin: the stand-in NDK build and its checks took $(($(date +%s) - start)) s"
