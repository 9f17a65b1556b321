#!/usr/bin/env bash
# CI's runs of the ARM builds under qemu-user (tools/cross.sh).
# arm64, the phones' architecture: the whole suite (every replay, the pictures, the player's runs,
# the native tests of what a host hands in: app/HostInputCheck).
# armhf, the 32-bit phones': every suite that needs no rasterised picture and every committed replay
# (its llvmpipe is several times slower under emulation than arm64's, so the pictures and the
# player's tests are left to `tools/cross.sh armhf`). It is there for what only a 32-bit target shows:
# sizes and offsets of 32 bits (the length of a decoded track, directory listings).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/cross.sh armhf -LE '^(render|screens|roomplan|desktop)$'
tools/cross.sh armhf -R '^Every(Device/FullRunTest|Room/RoomReplayTest)\.'
tools/cross.sh arm64
