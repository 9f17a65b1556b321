#!/usr/bin/env bash
# Builds the C libraries the game needs (zlib, libpng, FreeType, pugixml, libmpg123, SDL2's audio)
# for WebAssembly with emcc, from Debian's source packages of the pinned versions, into
# build/web-deps/<variant>/prefix. A library already built at its version is kept, so the steps of
# one run (and later runs on the same tree) build each library once.
# Usage: tools/web/deps.sh [single|threads]   (default: single, the variant the site ships)
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/../.." && pwd)
variant=${1:-single}
case "$variant" in
single) threads=() ;;
threads) threads=(-pthread) ;;
*) echo "deps: unknown variant $variant (single or threads)" >&2; exit 2 ;;
esac
jobs=${PIM_JOBS:-$(nproc)}
deps=$root/build/web-deps
src=$deps/src
work=$deps/$variant/build
prefix=$deps/$variant/prefix
mkdir -p "$src" "$work" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Source package versions of bookworm's main archive.
declare -A version=(
    [zlib]=1:1.2.13.dfsg-1
    [libpng1.6]=1.6.39-2+deb12u5
    [freetype]=2.12.1+dfsg-5+deb12u4
    [pugixml]=1.13-0.2
    [mpg123]=1.31.2-1+deb12u1
    [libsdl2]=2.26.5+dfsg-1
)

flags="-O2 ${threads[*]}"

# A private APT configuration with a deb-src line, so that the system's sources stay as they are.
apt_dir=$deps/apt
apt_config() {
    if [ -f "$apt_dir/apt.conf" ] && [ -n "$(ls "$apt_dir/state/lists" 2>/dev/null | grep -v partial)" ]; then
        return
    fi
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    echo 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main' \
        >"$apt_dir/sources.list"
    cat >"$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir/state";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "/nonexistent";
EOF
    APT_CONFIG=$apt_dir/apt.conf apt-get update -qq
}

# Unpacks a "3.0 (quilt)" source package downloaded into $1: the upstream tarball, Debian's
# folder over it, then its patches.
unpack_by_hand() {
    local here=$1
    local orig debian
    orig=$(ls "$here"/*.orig.tar.* | grep -v '\.asc$' | head -n1)
    debian=$(ls "$here"/*.debian.tar.* | head -n1)
    mkdir -p "$here/unpacked"
    tar -xf "$orig" -C "$here/unpacked" --strip-components=1
    tar -xf "$debian" -C "$here/unpacked"
    if [ -f "$here/unpacked/debian/patches/series" ]; then
        local patch
        grep -v '^\s*#' "$here/unpacked/debian/patches/series" | while read -r patch _; do
            [ -n "$patch" ] && patch -s -p1 -d "$here/unpacked" <"$here/unpacked/debian/patches/$patch"
        done
    fi
}

# Unpacks the source package into $src and prints its directory.
fetch() {
    local package=$1 wanted=${version[$1]}
    local upstream=${wanted#*:}
    upstream=${upstream%-*}
    local dir=$src/$package-$upstream
    if [ ! -f "$dir/.unpacked" ]; then
        apt_config
        local available
        available=$(APT_CONFIG=$apt_dir/apt.conf apt-cache showsrc "$package" | sed -n 's/^Version: //p')
        if ! grep -qxF "$wanted" <<<"$available"; then
            # A point release replaces a version in the archive; take what it has now and say so.
            local now
            now=$(head -n1 <<<"$available")
            echo "deps: $package $wanted is no longer in the archive; building $now" >&2
            wanted=$now
        fi
        rm -rf "$dir" "$src/.fetch-$package"
        mkdir -p "$src/.fetch-$package"
        # APT checks every file against the archive's signed index. The mirror may lack an upstream
        # tarball's detached signature (.asc), which only dpkg-source wants: then the package is
        # unpacked by hand from the files APT did check, its patch series applied in order.
        if ! (cd "$src/.fetch-$package" &&
            APT_CONFIG=$apt_dir/apt.conf apt-get source -qq --only-source "$package=$wanted" >/dev/null 2>&1); then
            (cd "$src/.fetch-$package" && rm -rf -- */ &&
                APT_CONFIG=$apt_dir/apt.conf apt-get source -qq --download-only --only-source "$package=$wanted" \
                    2>&1 | grep -v -e '\.asc' -e 'some archives' | grep '^E:' >&2 || true)
            unpack_by_hand "$src/.fetch-$package"
        fi
        local unpacked
        unpacked=$(find "$src/.fetch-$package" -mindepth 1 -maxdepth 1 -type d | head -n1)
        [ -n "$unpacked" ] || { echo "deps: $package $wanted could not be fetched" >&2; return 1; }
        mv "$unpacked" "$dir"
        rm -rf "$src/.fetch-$package"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# Whether $1 is built at its pinned version for this variant.
built() { [ "$(cat "$prefix/.built-$1" 2>/dev/null)" = "${version[$1]}" ]; }
mark() { echo "${version[$1]}" >"$prefix/.built-$1"; echo "deps: $1 ${version[$1]} built ($variant)"; }

cmake_build() { # source-dir build-dir cmake-args...
    local from=$1 into=$2
    shift 2
    rm -rf "$into"
    emcmake cmake -S "$from" -B "$into" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$into.log" 2>&1 || { tail -40 "$into.log"; return 1; }
    cmake --build "$into" -j"$jobs" >>"$into.log" 2>&1 || { tail -40 "$into.log"; return 1; }
    cmake --install "$into" >>"$into.log" 2>&1
}

build_zlib() {
    dir=$(fetch zlib)
    rm -rf "$work/zlib" && mkdir -p "$work/zlib"
    printf '%s\n' adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
        uncompr zutil | xargs -P "$jobs" -I{} emcc $flags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/{}.c" -o "$work/zlib/{}.o"
    rm -f "$prefix/lib/libz.a"
    emar rcs "$prefix/lib/libz.a" "$work"/zlib/*.o
    cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
    cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: 1.2.13
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF
    mark zlib
}

build_png() {
    dir=$(fetch libpng1.6)
    cmake_build "$dir" "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
    mark libpng1.6
}

# FreeType reads gzip-compressed fonts with the zlib above (its own copy would clash with it).
build_freetype() {
    dir=$(fetch freetype)
    cmake_build "$dir" "$work/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
    mark freetype
}

build_pugixml() {
    dir=$(fetch pugixml)
    cmake_build "$dir" "$work/pugixml" -DPUGIXML_BUILD_TESTS=OFF
    mark pugixml
}

build_mpg123() {
    dir=$(fetch mpg123)
    rm -rf "$work/mpg123" && mkdir -p "$work/mpg123"
    (
        cd "$work/mpg123"
        emconfigure "$dir/configure" --host=wasm32 --prefix="$prefix" --with-cpu=generic_fpu \
            --enable-modules=no --disable-shared --enable-static --disable-components --enable-libmpg123 \
            CFLAGS="$flags" >../mpg123.log 2>&1 || { tail -40 ../mpg123.log; exit 1; }
        emmake make -j"$jobs" >>../mpg123.log 2>&1 || { tail -40 ../mpg123.log; exit 1; }
        emmake make install >>../mpg123.log 2>&1
    )
    mark mpg123
}

build_sdl2() {
    dir=$(fetch libsdl2)
    # Only the audio device (Web Audio) and threads come from SDL: the view and input are our own.
    thread_option=OFF
    ((${#threads[@]})) && thread_option=ON
    cmake_build "$dir" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        -DSDL_THREADS=$thread_option -DSDL_PTHREADS=$thread_option \
        -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_LOADSO=OFF
    mark libsdl2
}

# The sources first, one after another (they share one APT configuration); then the libraries in
# four chains side by side, as the configure steps of SDL and libmpg123 are long and run alone.
declare -A names=([zlib]=zlib [libpng1.6]=png [freetype]=freetype [pugixml]=pugixml [mpg123]=mpg123 [libsdl2]=sdl2)
for package in "${!version[@]}"; do
    if ! built "$package"; then
        fetch "$package" >/dev/null
    fi
done
chain() {
    local package
    for package; do
        if ! built "$package"; then
            "build_${names[$package]}"
        fi
    done
}
pids=()
chain zlib libpng1.6 freetype & pids+=($!)
chain pugixml & pids+=($!)
chain mpg123 & pids+=($!)
chain libsdl2 & pids+=($!)
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
if ((failed)); then
    echo "deps: a library did not build (its log is under $work)" >&2
    exit 1
fi

# GLES2 and EGL come with the toolchain (WebGL); these files let the engine ask pkg-config for them
# as on the desktop.
for gl in glesv2 egl; do
    cat >"$prefix/lib/pkgconfig/$gl.pc" <<EOF
Name: $gl
Description: $gl of the Emscripten toolchain (WebGL)
Version: 1.0
Libs:
Cflags:
EOF
done
echo "deps: libraries for the web ($variant) are in $prefix"
