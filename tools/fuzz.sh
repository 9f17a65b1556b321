#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for N seconds (default 20), starting from the
# committed seed corpus. New inputs go to build/fuzz/corpus/<target>, crashes to build/fuzz/artifacts/.
# Usage: tools/fuzz.sh [seconds]        e.g. tools/fuzz.sh 600 for a longer run; 0 only replays the seeds
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build/fuzz

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${PIM_JOBS:-$(nproc)}"

mkdir -p "$build/artifacts"
run() {
    local target=$1 seeds=$2 dictionary=$3
    mkdir -p "$build/corpus/$target"
    local limit=(-max_total_time="$seconds")
    if [ "$seconds" -eq 0 ]; then
        limit=(-runs=0)
    fi
    echo "fuzz: $target for ${seconds}s"
    local log="$build/$target.log"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/$target" "${limit[@]}" -dict="tests/fuzz/$dictionary" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "tests/fuzz/corpus/$seeds" \
        >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $target found a fault (log $log, input in $build/artifacts/)"
        return 1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | sed "s/^/fuzz: $target /"
}
run plist_reader_fuzz plist plist.dict
run user_default_fuzz store plist.dict
run sheet_plist_fuzz sheet plist.dict
run input_script_fuzz script script.dict
echo "fuzz: no faults found in ${seconds}s per target"
