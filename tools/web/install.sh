#!/usr/bin/env bash
# Installs what the web build needs (Debian 12): Emscripten, CMake and Ninja, the tools that unpack
# Debian's source packages, a JDK's jni.h, Node; with --browser also Chromium for the browser tests.
set -euo pipefail
packages=(emscripten cmake ninja-build pkg-config dpkg-dev patch xz-utils bzip2 openssl openjdk-17-jdk-headless)
[ "${1:-}" = --browser ] && packages+=(chromium)
command -v node >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "web: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi
