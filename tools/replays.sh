#!/usr/bin/env bash
# Makes the committed replays of devices again through the real game (release build): each room's
# replay and the full run the demo plays, from the room plans in replays/DEVICE/; with --plans the
# planner first finds the plans anew (after a change of STAGE.plist or of how rooms are laid out).
# Usage: tools/replays.sh [--plans] [DEVICE...]   (default: every device profile of the player)
set -euo pipefail
cd "$(dirname "$0")/.."
plans=0
if [ "${1:-}" = --plans ]; then
    plans=1
    shift
fi
devices=("$@")
if ((${#devices[@]} == 0)); then
    devices=(android-720x1280 android-480x800 android-1280x720 iphone-320x480@2x iphone-320x480 ipad-768x1024
             android-1080x2340)
fi
tools/setup.sh release pim_desktop roomplan >/dev/null
pim=build/release/desktop/pim
# The hashes hold the state, not the pixels: Mesa's no-op driver skips the rasterising.
export GALLIUM_NOOP=1
# One device after another would take minutes: they play side by side.
make_device() {
    local device=$1 out=replays/$1 room replay
    mkdir -p "$out"
    if ((plans)); then
        build/release/tools/roomplan/roomplan --device "$device" --out "$out" >/dev/null
    fi
    for room in $(seq 1 15); do
        replay=$(printf '%s/room-%02d.replay' "$out" "$room")
        "$pim" --headless --device "$device" --autoplay "$out" --room "$room" --record "$replay" >/dev/null 2>&1 ||
            { echo "replays: $device room $room did not play through" >&2; return 1; }
    done
    "$pim" --headless --device "$device" --autoplay "$out" --record "$out/full-run.replay" >/dev/null 2>&1 ||
        { echo "replays: the full run on $device did not play through" >&2; return 1; }
    echo "replays: $device done"
}
pids=()
for device in "${devices[@]}"; do
    make_device "$device" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
