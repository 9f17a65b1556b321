#!/usr/bin/env bash
# Sets everything up (release build) and plays: a window when there is a display; with none, the
# headless demo (the game plays itself through the tower) that writes its pictures to out/demo/.
# Usage: tools/play.sh [pim options]   (see: build/release/desktop/pim --help)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release
pim=build/release/desktop/pim

display_reachable() {
    [ -n "${DISPLAY:-}" ] || return 1
    case "$DISPLAY" in
    :*) # A local display: its socket must exist.
        local number=${DISPLAY#:}
        number=${number%%.*}
        [ -S "/tmp/.X11-unix/X$number" ] ;;
    *) return 0 ;;
    esac
}

if display_reachable; then
    exec "$pim" "$@"
fi

echo "play: no display found; the game plays itself headless instead (the demo)"
"$pim" --headless --demo --shots out/demo "$@"
echo "play: the demo's pictures (one every 5 seconds, and the last frame) are in out/demo/"
