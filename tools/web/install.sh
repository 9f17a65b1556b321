#!/usr/bin/env bash
# Installs what the web build needs (Debian 12): Emscripten, CMake and Ninja, the tools that unpack
# Debian's source packages, a JDK's jni.h, Node; with --browser also Chromium for the browser tests.
set -euo pipefail
packages=(emscripten cmake ninja-build pkg-config dpkg-dev patch xz-utils bzip2 openssl openjdk-17-jdk-headless)
[ "${1:-}" = --browser ] && packages+=(chromium)
command -v node >/dev/null || packages+=(nodejs npm)
"$(dirname "$0")/../install-packages.sh" web "${packages[@]}"
