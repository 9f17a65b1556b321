#!/usr/bin/env bash
# CI's run of the arm64 build under qemu-user (tools/cross.sh): every suite except those that compare
# rasterised pictures or search plans (render, screens, roomplan: llvmpipe's rasterising and the
# planner's thousands of rooms are tens of times slower under emulation), and of the player's own
# tests those that draw many frames of pictures. Every committed replay (the thirty rooms and both
# full runs, hashed without rasterising) and every native test of input handling are in the slice.
set -euo pipefail
cd "$(dirname "$0")/../.."
drawn='PimProgramTest\.(HeadlessRunsGiveTheSameBytesTwice|ScriptedTapsRunTheButtonsHandlers|BadCommandLinesAndScriptsStopWithAReason|AssetsFolderReadsTheSameRelativeOrAbsolute|SavedDataThatCannotBeUsedIsReportedAtStartAndNeverLost|WindowShowsTheSamePictureAndMouseClicksReachTheButtons|AWindowRunRecordedReplaysHeadless|APlayThroughAsksForEachScreensAdvertisementsInOrderHeadlessAndInAWindow)$'
exec tools/cross.sh arm64 -LE '^(render|screens|roomplan)$' -E "$drawn"
