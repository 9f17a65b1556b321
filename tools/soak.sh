#!/usr/bin/env bash
# Soak: N runs of the whole game on random input (taps, drags, tilts, back and menu keys, background
# and foreground, lost GL surfaces at random frames), each from its seed, on the sanitizer build.
# A run fails when the player crashes, a sanitizer reports (leaks included), or the saved store does
# not reopen whole afterwards. Failing runs leave their script and output in the work directory; the
# command to replay one is printed.
#
# Usage: tools/soak.sh [--build DIR] [--frames F] [--first S] [--raster] N
#   N runs with the seeds S (default 1) to S+N-1, F frames each (default 10000), PIM_JOBS at a time.
#   --build DIR  a configured build tree (default: build/asan, set up first)
#   --raster     draw every pixel (by default Mesa's no-op driver skips the rasterising, which is
#                98 % of a headless frame's time; every GL call is still made and checked)
#   PIM_EMULATOR  runs the programs through it (qemu-user, for a cross build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=""
frames=10000
first=1
raster=0
while (($#)); do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --raster) raster=1; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
    esac
done
if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: tools/soak.sh [--build DIR] [--frames F] [--first S] [--raster] N" >&2
    exit 2
fi
runs=$1
if [ -z "$build" ]; then
    tools/setup.sh asan >/dev/null
    build=build/asan
fi
build=$(cd "$build" && pwd)
work=$build/soak
mkdir -p "$work"
# The runs use copies of the programs, so that building meanwhile does not pull them away.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cp "$build/desktop/pim" "$build/tools/soak/soakscript" "$bin/"
pim=$bin/pim
soakscript=$bin/soakscript
built_pim=$build/desktop/pim

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
[ "$raster" = 1 ] || export GALLIUM_NOOP=1
export LP_NUM_THREADS=1

devices=(android-720x1280 android-480x800 android-1280x720 iphone-320x480@2x iphone-320x480 ipad-768x1024)

# One run: prints "ok SEED" or "FAIL SEED: why" and keeps the evidence of a failure.
soak_one() {
    local seed=$1
    local device=${devices[$((seed % ${#devices[@]}))]}
    local dir=$work/seed-$seed
    rm -rf "$dir"
    mkdir -p "$dir"
    local why=""
    if ! $emulator "$soakscript" "$seed" "$frames" "$device" >"$dir/input" 2>"$dir/output.txt"; then
        why="no input script could be made"
    elif ! $emulator "$pim" --headless --device "$device" --seed "$seed" --input "$dir/input" --data-dir "$dir/data" \
        >"$dir/output.txt" 2>&1; then
        why="the player failed (status $?)"
    elif ! $emulator "$pim" --headless --device "$device" --frames 2 --data-dir "$dir/data" >"$dir/reopen.txt" 2>&1; then
        why="the player failed to start again on the saved store"
    elif compgen -G "$dir/data/UserDefault.plist.damaged-*" >/dev/null; then
        why="the saved store did not reopen whole"
    elif grep -q "ERROR: \(Address\|Leak\)Sanitizer\|runtime error:" "$dir/output.txt" "$dir/reopen.txt"; then
        why="a sanitizer reported"
    fi
    if [ -n "$why" ]; then
        echo "FAIL $seed ($device): $why; see $dir/output.txt; replay: $built_pim --headless --device $device --seed $seed --input $dir/input --data-dir \$(mktemp -d)"
        return 1
    fi
    rm -rf "$dir"
    echo "ok $seed"
}
export -f soak_one
export emulator=${PIM_EMULATOR:-}
export pim soakscript work frames built_pim
export devices_list="${devices[*]}"

start=$(date +%s)
results=$(mktemp)
seq "$first" $((first + runs - 1)) |
    xargs -P "${PIM_JOBS:-$(nproc)}" -I{} bash -c 'devices=($devices_list); soak_one {}' >"$results" || true
grep '^FAIL' "$results" || true
failures=$(grep -c '^FAIL' "$results" || true)
passed=$(grep -c '^ok' "$results" || true)
rm -f "$results"
echo "soak: $runs runs of $frames frames, seeds $first to $((first + runs - 1)): $passed passed, $failures failed ($(($(date +%s) - start)) s)"
[ "$passed" -eq "$runs" ]
