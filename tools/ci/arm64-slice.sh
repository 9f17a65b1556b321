#!/usr/bin/env bash
# CI's run of the arm64 build under qemu-user (tools/cross.sh), in two parts:
#  1. every suite except those that compare rasterised pictures or search plans (render, screens,
#     roomplan: llvmpipe's rasterising and the planner's thousands of rooms are tens of times slower
#     under emulation), and of the player's tests those that start the player many times or draw its
#     pictures; every room's committed replay (thirty, hashed without rasterising) and every native
#     test of input handling are in;
#  2. both committed full runs through the tower, every state as recorded.
# The second part's test runner summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/cross.sh arm64 -LE '^(render|screens|roomplan)$' -E 'PimProgramTest|RoomSandboxTest|SavedStatesTest'
tools/cross.sh arm64 -R '^PimProgramTest\.TheFullRunsPlayThroughTheTowerAsRecorded$'
