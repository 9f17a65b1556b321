#!/usr/bin/env bash
# CI's run of the arm64 build under qemu-user (tools/cross.sh): every suite except those that compare
# rasterised pictures or search plans (render, screens, roomplan: llvmpipe's rasterising and the
# planner's thousands of rooms are tens of times slower under emulation), and of the player's tests
# those that start the player many times or draw its pictures (PimProgramTest, RoomSandboxTest,
# SavedStatesTest). Every committed replay, each room's and each device's full run (FullRunTest,
# RoomReplayTest: hashed without rasterising), and every native test of input handling are in.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tools/cross.sh arm64 -LE '^(render|screens|roomplan)$' -E 'PimProgramTest|RoomSandboxTest|SavedStatesTest'
