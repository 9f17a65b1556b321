#!/usr/bin/env bash
# Sets everything up and runs every test with the address and undefined-behaviour sanitizers on,
# after a real JVM has driven the release build of libpim.so, the library that ships.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PIM_TEST_PRESET:-asan}
jobs=${PIM_JOBS:-$(nproc)}
tools/setup.sh "$preset"
export SDL_AUDIODRIVER=dummy
if [ "$preset" != release ]; then
    tools/setup.sh release library_tests
    ctest --preset release -j"$jobs" -L '^library$'
fi
# The Android app: built and checked against the release libpim.so, the x86-64 stand-in for the
# phones' builds.
tools/android.sh
tools/android-check.sh
# A short run of the libFuzzer targets (clang build of engine/base + engine/storage only).
tools/fuzz.sh "${PIM_FUZZ_SECONDS:-20}"
# The test runner goes last, so its summary closes the output.
ctest --preset "$preset" -j"$jobs"
