#!/usr/bin/env bash
# CI's runs of the ARM builds under qemu-user (tools/cross.sh).
# arm64, the phones' architecture: the whole suite (every replay, the pictures, the player's runs,
# the native tests of what a host hands in: app/HostInputCheck).
# armhf, the 32-bit phones': every suite but the player's and the planner's, and every committed
# replay. It is there for what only a 32-bit target shows: sizes and offsets of 32 bits (the length
# of a decoded track, directory listings). Its llvmpipe under qemu-arm samples textures wrongly, so
# the tests that compare pictures skip themselves there (tests/render/RenderTestSupport.h), and the
# player's runs are several times slower than arm64's: they are left to `tools/cross.sh armhf`.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/cross.sh armhf -LE '^(roomplan|desktop)$'
tools/cross.sh armhf -R '^Every(Device/FullRunTest|Room/RoomReplayTest)\.'
tools/cross.sh arm64
