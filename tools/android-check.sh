#!/usr/bin/env bash
# Checks the APK that tools/android.sh built: its signature verifies, it holds the game's files where
# the app unpacks them from, its dex matches libpim.so's contract with the host (the renderer's
# natives and the activity's request methods, both ways), the library needs no SDL2, and the app's
# own logic passes its tests.
# Usage: tools/android-check.sh [LIBPIM_SO]   (default: the release build's, which stands in for the
# Android ones when the APK has none; each one packed in the APK is checked as well)
set -euo pipefail
cd "$(dirname "$0")/.."
apk=build/android/pim-debug.apk
library=${1:-build/release/libpim.so}
# The settings the library was built with (its class paths), generated into its build folder.
settings=$(grep -rl --include=Settings.h PIM_RENDERER_CLASS "$(dirname "$library")/generated" 2>/dev/null | head -n1 || true)
work=build/android/check
sdk_jar=build/android/sdk/usr/share/java/com.android.android-23.jar
if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi
java=${JAVA_HOME:+$JAVA_HOME/bin/}java
javac=${JAVA_HOME:+$JAVA_HOME/bin/}javac
jar=${JAVA_HOME:+$JAVA_HOME/bin/}jar
for f in "$apk" "$library" "${settings:-the generated Settings.h of the library}" "$sdk_jar"; do
    [ -s "$f" ] || { echo "android-check: $f is missing (run tools/android.sh and build the release preset)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

echo "android-check: signature"
apksigner verify --min-sdk-version 21 "$apk"

echo "android-check: the game's files"
aapt list "$apk" | sed -n 's|^assets/pim/||p' | sort >"$work/packed.txt"
(cd assets && find . -type f ! -path ./README.md | sed 's|^\./||' | sort) >"$work/assets.txt"
if ! diff -u "$work/assets.txt" "$work/packed.txt"; then
    echo "android-check: the APK's assets/pim/ is not the assets folder (- missing, + extra)" >&2
    exit 1
fi

echo "android-check: the dex against the library's contract, and the library without SDL2"
dexdump "$apk" >"$work/dex.txt" 2>"$work/dexdump.log"
# The app plays the sound itself and carries no SDL2 (whose Android port would be a host of its
# own): the library must neither need SDL's shared library nor leave an SDL symbol undefined.
check_no_sdl() {
    local needed undefined
    needed=$(readelf -d -W "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || { echo "android-check: readelf found no NEEDED entries in $1" >&2; exit 1; }
    undefined=$(awk '$7 == "UND" {print $8}' "$work/dynsyms.txt")
    local sdl
    sdl=$( (grep -i sdl <<<"$needed"; grep -E '^SDL_' <<<"$undefined") || true)
    if [ -n "$sdl" ]; then
        echo "android-check: $1 needs SDL2, which the Android app does not carry:" >&2
        echo "$sdl" >&2
        exit 1
    fi
}
check_library() {
    readelf --dyn-syms -W "$1" >"$work/dynsyms.txt"
    echo "  $1"
    check_no_sdl "$1"
    "$java" tools/android/ContractCheck.java "$work/dex.txt" "$work/dynsyms.txt" "$settings" \
        app/HostEntryPoints.h native/HostRequests.cpp
}
check_library "$library"
while read -r packed; do
    (cd "$work" && "$jar" xf "$OLDPWD/$apk" "$packed")
    check_library "$work/$packed"
done < <(aapt list "$apk" | grep -E '^lib/[^/]+/libpim\.so$' || true)

echo "android-check: the app's own logic, and its classes hosting the library on this JVM"
mkdir -p "$work/classes"
# The test classes come first: their android.util.Log stands in for the platform's, which only
# throws on a desktop JVM.
"$javac" -encoding UTF-8 -Xlint:all,-options -Werror -cp "$sdk_jar" -d "$work/classes" \
    $(find android/java android/tests build/android/work/gen -name '*.java')
"$java" -cp "$work/classes:$sdk_jar" org.example.Pim.HostLogicTest
SDL_AUDIODRIVER=dummy "$java" -Xcheck:jni -cp "$work/classes:$sdk_jar" org.example.Pim.LibraryHostTest \
    "$library" assets >"$work/library.log" 2>&1 ||
    { cat "$work/library.log"; echo "android-check: the app's classes did not host the library" >&2; exit 1; }
if grep -E "Failed to find|WARNING in native method|FATAL" "$work/library.log"; then
    echo "android-check: the library could not reach the app's classes (above; $work/library.log)" >&2
    exit 1
fi
grep -E "^library host:" "$work/library.log"
