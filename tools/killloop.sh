#!/usr/bin/env bash
# Kills the player at random moments around the saves of a cleared room and of the tower's end, N
# times each, and checks after every kill that the saved data is the state before or after the
# saves; prints the figures. The tests run a short loop of the same.
# Usage: tools/killloop.sh [N] (default 100; PIM_TEST_PRESET picks the build, default asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PIM_TEST_PRESET:-asan}
tools/setup.sh "$preset" desktop_tests pim_desktop >/dev/null
export SDL_AUDIODRIVER=dummy
PIM_KILLS=${1:-100} "build/$preset/tests/desktop_tests" \
    --gtest_filter='SavedStatesTest.AKillAtAnyMomentLeavesTheStateBeforeOrAfterTheSaves' 2>&1 |
    grep -E '^kills |Failure|killed after|^\[  (PASSED|FAILED)'
