#!/usr/bin/env bash
# Sets everything up and runs every test with the address and undefined-behaviour sanitizers on.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PIM_TEST_PRESET:-asan}
tools/setup.sh "$preset"
export SDL_AUDIODRIVER=dummy
# A short run of the libFuzzer targets (clang build of engine/base + engine/storage only).
tools/fuzz.sh "${PIM_FUZZ_SECONDS:-20}"
# The test runner goes last, so its summary closes the output.
ctest --preset "$preset" -j"${PIM_JOBS:-$(nproc)}"
