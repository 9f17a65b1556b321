#!/usr/bin/env bash
# Builds the C libraries the game needs for a target that does not have them, from Debian's source
# packages of the pinned versions, into build/deps/<target>/prefix (static libraries, headers and
# pkg-config files, for the game's build to find). A library already built at its version is kept,
# so the steps of one run (and later runs on the same tree) build each library once; the sources are
# fetched once for every target.
# Usage:
#   tools/deps.sh web [single|threads]    WebAssembly with emcc: zlib, libpng, FreeType, pugixml,
#                                         libmpg123 with libsyn123 and SDL2's audio (default single,
#                                         what the site ships; target web-single or web-threads)
#   tools/deps.sh android ABI             arm64-v8a, armeabi-v7a or x86_64 with the NDK in ANDROID_NDK
#                                         (its CMake toolchain file, ANDROID_PLATFORM android-21, the
#                                         app's minSdk): libpng, FreeType, pugixml and libmpg123
#                                         with libsyn123; zlib is the NDK's (target android-ABI)
#   tools/deps.sh toolchain FILE [NAME]   the same libraries as for Android with any CMake toolchain
#                                         file, its zlib the toolchain's (target NAME, default the
#                                         file's name): a cross compiler standing in for the NDK
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-}
case "$kind" in
web)
    variant=${2:-single}
    case "$variant" in
    single) threads=() ;;
    threads) threads=(-pthread) ;;
    *) echo "deps: unknown web variant $variant (single or threads)" >&2; exit 2 ;;
    esac
    target=web-$variant
    flags="-O2 ${threads[*]}"
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    configure_cmake=(emcmake cmake)
    ;;
android)
    abi=${2:-}
    case "$abi" in
    arm64-v8a | armeabi-v7a | x86_64) ;;
    *) echo "deps: unknown Android ABI '$abi' (arm64-v8a, armeabi-v7a or x86_64)" >&2; exit 2 ;;
    esac
    toolchain=${ANDROID_NDK:?set ANDROID_NDK to the NDK folder}/build/cmake/android.toolchain.cmake
    [ -f "$toolchain" ] || { echo "deps: no CMake toolchain file at $toolchain" >&2; exit 1; }
    target=android-$abi
    flags=""
    configure_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DANDROID_ABI="$abi"
        -DANDROID_PLATFORM="${ANDROID_PLATFORM:-android-21}" -DANDROID_STL=c++_static)
    ;;
toolchain)
    toolchain=$(realpath "${2:?name a CMake toolchain file}")
    [ -f "$toolchain" ] || { echo "deps: no CMake toolchain file at $2" >&2; exit 1; }
    name=${3:-$(basename "$toolchain" .cmake)}
    target=$name
    flags=""
    configure_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
    ;;
*) echo "deps: say which target: web [single|threads], android ABI, or toolchain FILE [NAME]" >&2; exit 2 ;;
esac
jobs=${PIM_JOBS:-$(nproc)}
deps=$root/build/deps
src=$deps/src
work=$deps/$target/build
prefix=$deps/$target/prefix
mkdir -p "$src" "$work" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"

# Source package versions of bookworm's main archive.
declare -A version=(
    [zlib]=1:1.2.13.dfsg-1
    [libpng1.6]=1.6.39-2+deb12u5
    [freetype]=2.12.1+dfsg-5+deb12u4
    [pugixml]=1.13-0.2
    [mpg123]=1.31.2-1+deb12u1
    [libsdl2]=2.26.5+dfsg-1
)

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

# Whether $1 is built at its pinned version for this target.
built() { [ "$(cat "$prefix/.built-$1" 2>/dev/null)" = "${version[$1]}" ]; }
mark() { echo "${version[$1]}" >"$prefix/.built-$1"; echo "deps: $1 ${version[$1]} built ($target)"; }

cmake_build() { # source-dir build-dir cmake-args...
    local from=$1 into=$2
    shift 2
    rm -rf "$into"
    local args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)
    if [ "$kind" = web ]; then
        args+=(-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_FIND_ROOT_PATH="$prefix"
            -DCMAKE_PREFIX_PATH="$prefix")
    else
        # Linked into a shared library; the toolchain's own flags and sysroot stay as they are.
        args+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_LIBDIR=lib)
    fi
    "${configure_cmake[@]}" -S "$from" -B "$into" "${args[@]}" "$@" >"$into.log" 2>&1 ||
        { tail -40 "$into.log"; return 1; }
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

# zlib: built here for the web; elsewhere the toolchain's own (the NDK has it), which libpng and
# FreeType find in its sysroot, and which this prefix's zlib.pc names for the game's build.
zlib_args=()
if [ "$kind" = web ]; then
    zlib_args=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
fi

build_png() {
    dir=$(fetch libpng1.6)
    cmake_build "$dir" "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF "${zlib_args[@]}"
    mark libpng1.6
}

# FreeType reads gzip-compressed fonts with the zlib above (its own copy would clash with it).
build_freetype() {
    dir=$(fetch freetype)
    cmake_build "$dir" "$work/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "${zlib_args[@]}"
    mark freetype
}

build_pugixml() {
    dir=$(fetch pugixml)
    cmake_build "$dir" "$work/pugixml" -DPUGIXML_BUILD_TESTS=OFF
    mark pugixml
}

# For the web with its configure script (no assembly: generic floating point); elsewhere with the
# CMake build it carries (ports/cmake), which picks the target processor's optimised synthesis.
# Either way libsyn123 comes with it (the game's resampler), and no output modules.
build_mpg123() {
    dir=$(fetch mpg123)
    if [ "$kind" = web ]; then
        rm -rf "$work/mpg123" && mkdir -p "$work/mpg123"
        (
            cd "$work/mpg123"
            emconfigure "$dir/configure" --host=wasm32 --prefix="$prefix" --with-cpu=generic_fpu \
                --enable-modules=no --disable-shared --enable-static --disable-components --enable-libmpg123 \
                CFLAGS="$flags" >../mpg123.log 2>&1 || { tail -40 ../mpg123.log; exit 1; }
            emmake make -j"$jobs" >>../mpg123.log 2>&1 || { tail -40 ../mpg123.log; exit 1; }
            emmake make install >>../mpg123.log 2>&1
        )
    else
        cmake_build "$dir/ports/cmake" "$work/mpg123" -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF
    fi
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

# The libraries of this target: the web builds zlib and SDL2's audio (its sound output) as well.
if [ "$kind" = web ]; then
    packages=(zlib libpng1.6 freetype pugixml mpg123 libsdl2)
else
    packages=(libpng1.6 freetype pugixml mpg123)
fi
# The sources first, one after another (they share one APT configuration); then the libraries in
# chains side by side, as the configure steps of SDL and libmpg123 are long and run alone.
declare -A names=([zlib]=zlib [libpng1.6]=png [freetype]=freetype [pugixml]=pugixml [mpg123]=mpg123 [libsdl2]=sdl2)
for package in "${packages[@]}"; do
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
if [ "$kind" = web ]; then
    chain zlib libpng1.6 freetype & pids+=($!)
    chain libsdl2 & pids+=($!)
else
    chain libpng1.6 freetype & pids+=($!)
fi
chain pugixml & pids+=($!)
chain mpg123 & pids+=($!)
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
if ((failed)); then
    echo "deps: a library did not build (its log is under $work)" >&2
    exit 1
fi

# The libraries that come with the toolchain get pkg-config files here, so that the game's build
# asks pkg-config for them as on the desktop: GLES2 and EGL on the web (WebGL), zlib elsewhere.
system_pc() { # name description libs
    cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
Name: $1
Description: $2
Version: 1.0
Libs: $3
Cflags:
EOF
}
if [ "$kind" = web ]; then
    system_pc glesv2 "glesv2 of the Emscripten toolchain (WebGL)" ""
    system_pc egl "egl of the Emscripten toolchain (WebGL)" ""
else
    system_pc zlib "zlib of the toolchain" "-lz"
fi
echo "deps: libraries for $target are in $prefix"
