#!/usr/bin/env bash
# The whole suite against other builds than the one tools/test.sh runs last: the release builds, the
# configuration that ships, by GCC (the desktop's and the cross builds' compiler) and by clang with
# lld (the compiler family of Android's NDK), and clang's sanitizer build. Each build's warnings are
# counted; each suite ends with the test runner's summary.
# Usage: tools/ci/suites.sh [preset...]   (default: release clang-release clang-asan)
set -euo pipefail
cd "$(dirname "$0")/../.."
presets=("$@")
((${#presets[@]})) || presets=(release clang-release clang-asan)
jobs=${PIM_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy
for preset in "${presets[@]}"; do
    log=build/$preset-build.log
    mkdir -p build
    if ! tools/setup.sh "$preset" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "suites: $preset did not build (log $log)"
        exit 1
    fi
    grep -A4 "warning:" "$log" || true
    echo "suites: $preset built with $(grep -c "warning:" "$log" || true) warnings"
    ctest --preset "$preset" -j"$jobs"
done
