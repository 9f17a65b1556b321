#!/usr/bin/env bash
# Sets everything up and runs every test with the address and undefined-behaviour sanitizers on,
# after the whole suite has run against the release builds (GCC's and clang's), the ones that ship,
# and against clang's sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PIM_TEST_PRESET:-asan}
jobs=${PIM_JOBS:-$(nproc)}
tools/setup.sh "$preset"
export SDL_AUDIODRIVER=dummy
# The whole suite against the release builds that ship, by GCC and by clang, and against clang's
# sanitizer build (the one run last below is left out here).
others=()
for p in release clang-release clang-asan; do
    [ "$p" = "$preset" ] || others+=("$p")
done
tools/ci/suites.sh "${others[@]}"
# The Android app: built and checked against the release libpim.so, the x86-64 stand-in for the
# phones' builds.
tools/android.sh
tools/android-check.sh
# A short run of the libFuzzer targets (clang build of engine/base + engine/storage only).
tools/fuzz.sh "${PIM_FUZZ_SECONDS:-20}"
# The web build in a headless browser (its failure is reported after the test runner's summary).
web_status=0
tools/test-web.sh "$preset" || web_status=$?
if [ "$web_status" -ne 0 ]; then
    echo "test: the browser suite FAILED (status $web_status; see above)"
fi
# The test runner goes last, so its summary closes the output.
ctest --preset "$preset" -j"$jobs"
exit "$web_status"
