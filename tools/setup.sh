#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and configures + builds one preset, whole or only the
# targets named after it.
# Usage: tools/setup.sh [PRESET] [target...]   (default: release, every target)
#        tools/setup.sh --install-only           (the packages alone)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
targets=("${@:2}")

packages=(
    build-essential cmake ninja-build pkg-config clang lld llvm libclang-rt-14-dev
    libsdl2-dev libmpg123-dev libfreetype-dev
    libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri
    libpugixml-dev libpng-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev android-liblog-dev
    default-jdk-headless
    xvfb
)

tools/install-packages.sh setup "${packages[@]}"
[ "$preset" != --install-only ] || exit 0

# More than one JDK may be installed; the JNI build and tests use OpenJDK 17.
if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi

cmake --preset "$preset" >/dev/null
build=(cmake --build --preset "$preset" -j"${PIM_JOBS:-$(nproc)}")
if ((${#targets[@]})); then
    build+=(--target "${targets[@]}")
fi
"${build[@]}"
