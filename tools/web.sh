#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (a static site: index.html, its script, pim.js,
# pim.wasm and pim.data) and serves it on this machine, printing the address.
# Usage: tools/web.sh [--build-only] [--lan] [--port N] [--threads]
#   --build-only  stop after the build
#   --threads     the variant with threads (for the benchmark) into build/web-threads/
#   --lan         serve over HTTPS (a self-signed certificate) on every network interface, for a
#                 phone on the same network: browsers give a page the motion sensor only over HTTPS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_only=false
variant=single
serve_args=()
while (($#)); do
    case "$1" in
    --build-only) build_only=true ;;
    --lan) serve_args+=(--lan) ;;
    --port) serve_args+=(--port "$2"); shift ;;
    --threads) variant=threads ;;
    *) echo "web: unknown option $1 (--build-only, --lan, --port N, --threads)" >&2; exit 2 ;;
    esac
    shift
done

tools/web/install.sh
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
tools/deps.sh web "$variant"

# More than one JDK may be installed: jni.h comes from OpenJDK 17's.
if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi
site=build/web
threads=OFF
if [ "$variant" = threads ]; then
    site=build/web-threads
    threads=ON
fi
build=$site-build
deps=$root/build/deps/web-$variant/prefix
if ! grep -qsxF "PIM_DEPS:PATH=$deps" "$build/CMakeCache.txt"; then
    emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIM_WEB_THREADS=$threads \
        -DPIM_DEPS="$deps" -DPIM_WEB_SITE="$root/$site" >/dev/null
fi
cmake --build "$build" -j"${PIM_JOBS:-$(nproc)}"
echo "web: the site is in $site/"
if $build_only; then
    exit 0
fi
exec node tools/web/serve.js "$site" "${serve_args[@]}"
