#!/usr/bin/env bash
# Sets everything up (release build) and plays: a window when there is a display; with none, a
# headless demo that plays desktop/demo.input and writes screenshots to out/.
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

echo "play: no display found; running the headless demo instead"
mkdir -p out
(cd out && "../$pim" --headless --input ../desktop/demo.input --screenshot demo.png "$@")
echo "play: the demo's last frame is out/demo.png (its scripted shots are in out/ too)"
