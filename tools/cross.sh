#!/usr/bin/env bash
# Builds the project for an ARM Linux target with Debian's cross compiler and its multiarch -dev
# packages, then runs the suite under qemu-user (GL through the target's own Mesa, as on x86-64).
# Installs what it needs (dpkg --add-architecture, the cross compiler, the target's libraries, qemu).
# Usage: tools/cross.sh arm64|armhf [ctest arguments...]   e.g. tools/cross.sh arm64 -L desktop
# The build is the release configuration (what ships) in build/cross-ARCH; the JVM suites are left
# out (the target's JVM is not installed), everything else runs, the test runner's summary last.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: tools/cross.sh arm64|armhf [ctest arguments...]}
shift
case "$arch" in
arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
armhf) triple=arm-linux-gnueabihf qemu=qemu-arm ;;
*) echo "cross: unknown architecture $arch (arm64 or armhf)" >&2; exit 2 ;;
esac
jobs=${PIM_JOBS:-$(nproc)}

# The host's tools first (cmake, ninja, the JDK whose jni.h the JNI glue is built against).
tools/setup.sh --install-only
target_packages=(
    libc6-dev libstdc++-12-dev
    libsdl2-dev libmpg123-dev libfreetype-dev libpng-dev zlib1g-dev libpugixml-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libgtest-dev libgmock-dev
)
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" dpkg --add-architecture "$arch"
fi
tools/install-packages.sh cross "g++-$triple" qemu-user "${target_packages[@]/%/:$arch}"

if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi
build=build/cross-$arch
cmake -S . -B "$build" -G Ninja --toolchain "$PWD/cmake/toolchains/linux-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPIM_BUILD_BENCH=OFF -DPIM_JVM_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs"

export SDL_AUDIODRIVER=dummy
# Under emulation a test takes several times as long as natively.
ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 1500 "$@"
